// Fuzz target: a fuzzer-made ZYVATROV.DAT goes through everything the
// program does with an archive: the directory loader, an entry stream for
// every name in it, and the source window's line-by-line read of each entry.
// The streams read files, so each input is written to a file first.
//
// Any crash, read outside a block or hang (libFuzzer's -timeout) is a fault;
// so is a line longer than 255 characters or a position that goes backwards
// while the stream reports no error.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/Archive.h"
#include "shell/TextLines.h"

namespace {

const std::string& InputPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vzt-archive-fuzz-" + std::to_string(::getpid()) + ".dat";
  }();
  return path;
}

bool WriteInput(const uint8_t* data, std::size_t size) {
  const int fd = ::open(InputPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == size;
}

void ReadEntry(std::string_view name) {
  auto entry = shell::TArchiveEntry::Init(name);
  if (!entry) return;
  // The source window's loop: lines until the entry's end or the first error.
  while (entry->GetPos() < entry->GetSize() && entry->Status == tv::stOk) {
    const int32_t before = entry->GetPos();
    const tv::TString<255> line = shell::ReadTextLine(*entry);
    if (line.Length() > 255) std::abort();
    if (entry->Status == tv::stOk && entry->GetPos() <= before) std::abort();
  }
  // A dead stream keeps reading zeros and stays put.
  uint8_t b = 0;
  entry->Seek(1);
  entry->Read(&b, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (!WriteInput(data, size)) return 0;
  auto dir = shell::TArchiveDir::Init(InputPath(), tv::stOpenRead);
  if (!dir) return 0;
  if (dir->EntryCount < 0 || dir->EntryCount > shell::MaxArchiveEntries) std::abort();
  shell::ArchiveDir = dir.get();
  for (int i = 0; i < dir->EntryCount; ++i) ReadEntry(dir->Names[i]);
  ReadEntry("");
  ReadEntry("NOSUCHNAME");
  shell::ArchiveDir = nullptr;
  return 0;
}
