#include "program/BlockNames.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/Archive.h"
#include "shell/SourceViewer.h"

namespace program {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The archive's entry of a module compiled from NAME.cpp.
std::string ArchiveText(const std::string& entryName) {
  const bool opened = !shell::ArchiveDir;
  if (opened) shell::UnitArchive();
  std::string text;
  if (const std::unique_ptr<shell::TArchiveEntry> entry = shell::TArchiveEntry::Init(entryName)) {
    const shell::TSourceText source = shell::ReadSource(*entry);
    if (source.Lines) text = shell::SavedText(*source.Lines);
  }
  if (opened) shell::DoneArchive();
  return text;
}

// A regular file only: a FIFO of that name is never opened.
std::string FileText(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> SourceLines(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  const std::string base = file.substr(slash == std::string::npos ? 0 : slash + 1);
  constexpr std::string_view Cpp = ".cpp";
  if (base.size() > Cpp.size() && base.ends_with(Cpp)) {
    const std::string text = ArchiveText(base.substr(0, base.size() - Cpp.size()));
    if (!text.empty()) return SplitLines(text);
  }
  return SplitLines(FileText(file));
}

}  // namespace

host::BlockNamer SourceBlockNamer() {
  auto sources = std::make_shared<std::map<std::string, std::vector<std::string>>>();
  return [sources](const char* file, unsigned line) {
    const std::string name = file ? file : "";
    auto it = sources->find(name);
    if (it == sources->end()) it = sources->emplace(name, SourceLines(name)).first;
    return host::KindFromSource(it->second, line);
  };
}

}  // namespace program
