#include "program/Catalog.h"

#include <algorithm>
#include <cctype>

#include "program/Program.h"
#include "shell/EffectCatalog.h"

namespace program {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

const tv::TCollection& Catalog() {
  if (!shell::EffectCatalog()) RegisterUnits();
  return *shell::EffectCatalog();
}

}  // namespace

int FindEntry(std::string_view name) {
  const tv::TCollection& catalog = Catalog();
  for (int i = 0; i < catalog.Count(); ++i)
    if (SameName(shell::FileNameOf(i, catalog), name)) return i;
  return -1;
}

std::vector<std::string> CatalogNames() {
  std::vector<std::string> names;
  const tv::TCollection& catalog = Catalog();
  for (int i = 0; i < catalog.Count(); ++i) names.emplace_back(shell::FileNameOf(i, catalog));
  return names;
}

std::string NoEntryMessage(std::string_view name) {
  std::string known;
  for (const std::string& n : CatalogNames()) known += (known.empty() ? "" : ", ") + n;
  return "no catalogue entry named '" + std::string(name) + "' (known: " + known + ")";
}

std::optional<Frame> RenderEntry(std::string_view name, const RenderRequest& request) {
  StartUnits();
  const int index = FindEntry(name);
  if (index < 0) return std::nullopt;
  const tv::TCollection& catalog = *shell::EffectCatalog();
  return RenderProc(static_cast<const shell::TEffectItem*>(catalog.At(index))->Proc, request);
}

}  // namespace program
