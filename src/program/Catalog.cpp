/*
 * Looks up catalogue entries by name and starts, renders, names the blocks of or saves them.
 * Lookups register the catalogue if nothing has yet, while the Fresh functions and SaveSources
 * call StartUnits before they search. Sources come from the archive, which is open while
 * shell::ArchiveDir is set; the block namer closes it only if it opened it itself, and SaveSources
 * closes it after its loop.
 */
#include "program/Catalog.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "program/BlockNames.h"
#include "program/Program.h"
#include "shell/Archive.h"
#include "shell/ArchiveFormat.h"
#include "shell/EffectCatalog.h"
#include "shell/SourceViewer.h"
#include "vga/Cp866.h"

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
  // Must come before the lookup, so that the index and the procedure are taken from the catalogue
  // as it stands after the start.
  StartUnits();
  const int index = FindEntry(name);
  return index < 0 ? nullptr : shell::Entry(index).Proc;
}

vga::EffectProc FreshTry(std::string_view name, int n, std::string& why) {
  StartUnits();
  const int index = FindEntry(name);
  if (index < 0) {
    why = NoEntryMessage(name);
    return nullptr;
  }
  const std::string entry(shell::Entry(index).FileName);
  if (const shell::TTryVariant* v = shell::FindTry(entry, n)) return v->Proc;
  const int count = shell::TryCount(entry);
  // The reason names the valid range, which starts at 1, or says that the entry has no Try items
  // at all.
  why = entry + " has no Try item " + std::to_string(n) +
        (count == 0 ? " (it has none)" : " (it has 1 to " + std::to_string(count) + ")");
  return nullptr;
}

std::optional<vga::Screen> RenderEntry(std::string_view name, const RenderRequest& request) {
  const vga::EffectProc proc = FreshEntry(name);
  if (!proc) return std::nullopt;
  return RenderProc(proc, request);
}

host::BlockNamer CatalogBlockNamer() {
  // Each of the two namers keeps its own cache, so a file name may be looked up once in the
  // archive and once on disk.
  const host::BlockNamer files = FileBlockNamer();
  const host::BlockNamer archive = BlockNamerReading([](const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    std::string base = file.substr(slash == std::string::npos ? 0 : slash + 1);
    // Only a name with something before ".cpp" can be an entry: "src/FIRE.cpp" becomes "FIRE".
    // Others give an empty text, which leaves them to the file namer.
    if (base.size() <= 4 || !base.ends_with(".cpp")) return std::string();
    base.resize(base.size() - 4);
    // The archive stays with the catalogue when it has it open, else it is
    // opened for this one read.
    const bool opened = !shell::ArchiveDir;
    if (opened) shell::UnitArchive();
    std::string text;
    if (const std::unique_ptr<shell::TArchiveEntry> entry = shell::TArchiveEntry::Init(base)) {
      const shell::TSourceText source = shell::ReadSource(*entry);
      if (source.Lines) text = shell::SavedText(*source.Lines);
    }
    if (opened) shell::DoneArchive();
    return text;
  });
  return [files, archive](const char* file, unsigned line) {
    // The archive goes first. The file is tried whenever the archive yields no name, also when its
    // source was found but the line told nothing.
    const host::BlockKind kind = archive(file, line);
    return kind.Name.empty() ? files(file, line) : kind;
  };
}

int SaveSources(std::string_view name, const std::string& dir, bool force, std::ostream& err) {
  StartUnits();
  std::vector<int> entries;
  if (name.empty()) {
    for (int i = 0; i < shell::EntryCount(); ++i) entries.push_back(i);
  } else if (const int i = FindEntry(name); i >= 0) {
    entries.push_back(i);
  } else {
    err << "vzt: " << NoEntryMessage(name) << "\n";
    return 2;
  }
  struct stat st {};
  // Makes only the last folder of the path, and only when stat says it is missing. Other stat
  // failures fall through to the next check.
  if (::stat(dir.c_str(), &st) != 0 && errno == ENOENT && ::mkdir(dir.c_str(), 0777) != 0) {
    err << "vzt: cannot make the directory " << dir << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  // Asked again, because the folder may have just been made, and a plain file of that name must be
  // refused before the archive is opened.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    err << "vzt: " << dir << " is no directory to save into\n";
    return 2;
  }
  shell::UnitArchive();
  if (!shell::ArchiveDir) {
    err << "vzt: the archive " << shell::ArchiveFileName << " was not found; looked in:\n";
    for (const std::string& place : shell::ArchivePlaces()) err << "  " << place << "\n";
    return 1;
  }
  int code = 0;
  for (int i : entries) {
    const std::string file(shell::Entry(i).FileName);
    // The current folder is left out of the name, and a slash is added only where needed: both
    // "out" and "out/" give "out/FIRE". An empty dir cannot get here, as stat and mkdir both fail
    // on it.
    const std::string path = dir == "." ? file : dir + (dir.back() == '/' ? "" : "/") + file;
    const std::unique_ptr<shell::TArchiveEntry> entry = shell::TArchiveEntry::Init(file);
    const shell::TSourceText text = entry ? shell::ReadSource(*entry) : shell::TSourceText{};
    std::string error;
    int osError = 0;
    // Starts as Failed, so the two branches below that never try to save are reported by the same
    // test as a failed write.
    shell::TSaveResult result = shell::TSaveResult::Failed;
    // Text that was not read whole is never written, so a damaged archive cannot replace a good
    // file with part of a source.
    if (!entry) error = "no source of " + file + " in " + shell::ArchiveDir->FileName();
    else if (!text.Whole) error = "the source of " + file + " could not be read whole; " + path + " not written";
    else result = shell::SaveSourceText(path, shell::SavedText(*text.Lines), force, error, osError);
    if (result == shell::TSaveResult::Differs) error = path + " holds other text: not replaced (--force replaces it)";
    if (result == shell::TSaveResult::Differs || result == shell::TSaveResult::Failed) {
      err << "vzt: " << vga::Cp866ToUtf8(error) << "\n";
      // One failure sets the exit code but does not end the loop; the remaining entries are still
      // saved.
      code = 1;
    }
  }
  shell::DoneArchive();
  return code;
}

}  // namespace program
