// Small archives made on the spot for the archive and text-line tests.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/Archive.h"
#include "support/TempFiles.h"

namespace archivetest {

using support::ReadBytes;
using support::TTempDir;
using support::WriteBytes;

struct TRecord {
  std::string Name;  // up to 12 characters are stored; the length byte is Name's length
  int32_t Offset;
  int32_t Size;
  int LengthByte = -1;  // when not -1, stored in place of Name's length
};

inline void Put(std::string& s, uint32_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) s += static_cast<char>(v >> (8 * k) & 0xFF);
}

// The plain bytes of a directory (any EntryCount, any records) and a tail.
inline std::string PlainArchive(int16_t count, const std::vector<TRecord>& records, const std::string& tail = "") {
  std::string s;
  Put(s, static_cast<uint16_t>(count), 2);
  for (const TRecord& r : records) {
    std::string name(13, 'Q');  // the bytes after the name carry no meaning
    name[0] = static_cast<char>(r.LengthByte >= 0 ? r.LengthByte : int(r.Name.size()));
    r.Name.copy(&name[1], r.Name.size() < 12 ? r.Name.size() : 12);
    s += name;
    Put(s, static_cast<uint32_t>(r.Offset), 4);
    Put(s, static_cast<uint32_t>(r.Size), 4);
  }
  return s + tail;
}

// The plain bytes of a well-formed archive: the texts follow the directory
// in order.
inline std::string PlainArchiveOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<TRecord> records;
  std::string tail;
  int32_t offset = static_cast<int32_t>(2 + 21 * entries.size());
  for (const auto& [name, text] : entries) {
    records.push_back({name, offset + static_cast<int32_t>(tail.size()), static_cast<int32_t>(text.size())});
    tail += text;
  }
  return PlainArchive(static_cast<int16_t>(entries.size()), records, tail);
}

inline std::string Scrambled(std::string plain) {
  for (char& c : plain) c = static_cast<char>(static_cast<uint8_t>(c) ^ shell::ArchiveKey);
  return plain;
}

// Writes the archive and makes it the program's ArchiveDir for the test's
// lifetime.
class TOpenArchive {
 public:
  TOpenArchive(const TTempDir& dir, const std::string& plain) : Path(dir.File("ZYVATROV.DAT")) {
    WriteBytes(Path, Scrambled(plain));
    shell::ArchiveDir = shell::TArchiveDir::Init(Path, tv::stOpenRead).release();
  }
  ~TOpenArchive() { shell::DoneArchive(); }
  std::string Path;
};

// Reads Count bytes from an entry.
inline std::string ReadEntry(shell::TArchiveEntry& e, std::size_t count) {
  std::string s(count, '\0');
  e.Read(s.data(), count);
  return s;
}

}  // namespace archivetest
