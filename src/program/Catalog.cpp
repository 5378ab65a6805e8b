#include "program/Catalog.h"

#include "program/Program.h"
#include "shell/ArchiveFormat.h"
#include "shell/EffectCatalog.h"

namespace program {
namespace {

// The catalogue, registered once when nothing has started it yet.
void EnsureCatalog() {
  if (!shell::EffectCatalog()) RegisterUnits();
}

}  // namespace

int FindEntry(std::string_view name) {
  EnsureCatalog();
  for (int i = 0; i < shell::EntryCount(); ++i)
    if (shell::SameEntryName(shell::Entry(i).FileName, name)) return i;
  return -1;
}

std::vector<std::string> CatalogNames() {
  EnsureCatalog();
  std::vector<std::string> names;
  for (int i = 0; i < shell::EntryCount(); ++i) names.emplace_back(shell::Entry(i).FileName);
  return names;
}

std::string NoEntryMessage(std::string_view name) {
  std::string known;
  for (const std::string& n : CatalogNames()) known += (known.empty() ? "" : ", ") + n;
  return "no catalogue entry named '" + std::string(name) + "' (known: " + known + ")";
}

vga::EffectProc FreshEntry(std::string_view name) {
  StartUnits();
  const int index = FindEntry(name);
  return index < 0 ? nullptr : shell::Entry(index).Proc;
}

std::optional<Frame> RenderEntry(std::string_view name, const RenderRequest& request) {
  const vga::EffectProc proc = FreshEntry(name);
  if (!proc) return std::nullopt;
  return RenderProc(proc, request);
}

}  // namespace program
