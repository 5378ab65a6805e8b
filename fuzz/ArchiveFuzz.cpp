// Fuzz target: a fuzzer-made ZYVATROV.DAT goes through everything the
// program does with an archive: the directory loader, an entry stream for
// every name in it, and the source window's line-by-line read of each entry.
// The streams read files, so each input is a file first (in memory).
//
// Any crash, read outside a block or hang (libFuzzer's -timeout) is a fault;
// so is a line longer than 255 characters or a position that goes backwards
// while the stream reports no error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzInput.h"
#include "shell/Archive.h"
#include "shell/TextLines.h"

namespace {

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
  auto dir = shell::TArchiveDir::Init(fuzz::InputFile(data, size), tv::stOpenRead);
  if (!dir) return 0;
  if (dir->EntryCount < 0 || dir->EntryCount > shell::MaxArchiveEntries) std::abort();
  shell::ArchiveDir = dir.get();
  for (int i = 0; i < dir->EntryCount; ++i) ReadEntry(dir->Names[i]);
  ReadEntry("");
  ReadEntry("NOSUCHNAME");
  shell::ArchiveDir = nullptr;
  return 0;
}
