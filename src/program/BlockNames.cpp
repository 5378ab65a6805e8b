/*
 * Finds the kind of a heap block from the source line that allocated it. The namer gets a file
 * name and line, fetches the text through the function it was given, splits it into lines and
 * leaves the reading of the line to host::KindFromSource. The lines are cached per file name, so
 * later changes to a file are not seen.
 */
#include "program/BlockNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <vector>

namespace program {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its newline. A newline at the very end adds no empty line: "a\r\nb\n"
    // gives "a" and "b".
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// A regular file only: a FIFO of that name is never opened.  Plain reads,
// not a stream: the page would carry the streams' code for this alone.
std::string FileText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace

host::BlockNamer BlockNamerReading(std::function<std::string(const std::string& file)> text) {
  // Held by shared pointer, so copies of the returned namer use one cache.
  auto sources = std::make_shared<std::map<std::string, std::vector<std::string>>>();
  return [sources, text = std::move(text)](const char* file, unsigned line) {
    const std::string name = file ? file : "";
    auto it = sources->find(name);
    // An empty result is stored too, so a source that could not be read is not tried again for
    // each block.
    if (it == sources->end()) it = sources->emplace(name, SplitLines(text(name))).first;
    return host::KindFromSource(it->second, line);
  };
}

host::BlockNamer FileBlockNamer() { return BlockNamerReading(FileText); }

}  // namespace program
