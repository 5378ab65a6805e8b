#include "cli/Render.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Program.h"
#include "host/Headless.h"
#include "shell/EffectCatalog.h"
#include "vga/Adapter.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"

namespace cli {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

int FindEntry(std::string_view name) {
  const tv::TCollection& catalog = *shell::EffectCatalog();
  for (int i = 0; i < catalog.Count(); ++i)
    if (SameName(shell::FileNameOf(i, catalog), name)) return i;
  return -1;
}

std::vector<std::string> CatalogNames() {
  program::StartUnits();
  std::vector<std::string> names;
  const tv::TCollection& catalog = *shell::EffectCatalog();
  for (int i = 0; i < catalog.Count(); ++i) names.emplace_back(shell::FileNameOf(i, catalog));
  return names;
}

std::optional<Frame> RenderFrame(const RenderRequest& request) {
  program::StartUnits();
  const tv::TCollection& catalog = *shell::EffectCatalog();
  const int index = FindEntry(request.Name);
  if (index < 0) return std::nullopt;

  host::HeadlessHost headless;
  headless.SetTimeOfDay(request.Time);
  const vga::ScopedHost scope(&headless);

  Frame frame;
  headless.OnFrame = [&](uint64_t n) {
    if (n != request.Frame) return;
    std::memcpy(frame.Pixels.data(), vga::VgaSeg(), frame.Pixels.size());
    frame.Dac = vga::Dac();
    vga::PushKey(vga::kbSpace);
  };
  for (int run = 0; run < request.Repeat; ++run) {
    headless.ResetFrames();
    shell::RunEffectAt(index, catalog);
  }
  return frame;
}

}  // namespace cli
