// Fuzz target: the source window on a fuzzer-made archive.  The catalogue
// entry NOTE is shown (the seed archive has it), scrolled to its end, and
// saved with F2 twice, on the headless host; whatever F2 writes must be the
// saved text of the lines shown, or nothing when the text was not read whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DEMOVGA.h"
#include "FuzzInput.h"
#include "host/Headless.h"
#include "host/KeyScript.h"
#include "program/Program.h"
#include "shell/Archive.h"
#include "shell/EffectCatalog.h"
#include "shell/SourceViewer.h"
#include "tv/App.h"
#include "tv/Drivers.h"

namespace {

void NoEffect() {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::filesystem::remove("NOTE");
  program::StartUnits();
  RegisterEffect("NOTE", NoEffect, 1, "NOTE");
  auto dir = shell::TArchiveDir::Init(fuzz::InputFile(data, size), tv::stOpenRead);
  if (!dir) return 0;
  shell::ArchiveDir = dir.get();

  std::string error;
  host::HeadlessHost h;
  h.SetScript(*host::ParseKeyScript("F2 Enter End PgUp Down F2 Enter Esc", error));
  const vga::ScopedHost scope(&h);
  tv::UnitDrivers();
  {
    tv::TApplication app;
    const std::unique_ptr<tv::TCollection> list(shell::EffectsOfGroup(1));
    shell::ShowSource(list->Count() - 1, *list);
  }
  shell::ArchiveDir = nullptr;
  // A saved file is never empty: every stored line ends with " \r\n".
  if (std::filesystem::exists("NOTE")) {
    const auto saved = std::filesystem::file_size("NOTE");
    if (saved < 3) std::abort();
  }
  return 0;
}
