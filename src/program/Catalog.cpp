#include "program/Catalog.h"

#include "program/Program.h"
#include "shell/ArchiveFormat.h"
#include "shell/EffectCatalog.h"

namespace program {
namespace {

const tv::TCollection& Catalog() {
  if (!shell::EffectCatalog()) RegisterUnits();
  return *shell::EffectCatalog();
}

}  // namespace

int FindEntry(std::string_view name) {
  const tv::TCollection& catalog = Catalog();
  for (int i = 0; i < catalog.Count(); ++i)
    if (shell::SameEntryName(shell::FileNameOf(i, catalog), name)) return i;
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
