// The layout of ZYVATROV.DAT, shared by the program's reader and the
// build's packer (tools/ArchivePack.cpp), which includes nothing else of the
// program.
//
//   offset 0            int16  EntryCount
//   2 + 21*(i-1)        13     name i: length byte (0..12), 12 character bytes
//   15 + 21*(i-1)       int32  offset i: absolute file offset of the entry
//   19 + 21*(i-1)       int32  size i: length of the entry in bytes
//
// Numbers are little-endian; every byte of the file, directory included, is
// stored exclusive-or ArchiveKey.
#pragma once

#include <cstdint>

namespace shell {

// The key is CR.  A read that runs past the end of the file delivers zeros
// before unscrambling, so what a reader sees there is a run of CRs: the line
// being read ends at the break instead of filling with junk characters.
constexpr uint8_t ArchiveKey = 0x0D;

constexpr int MaxArchiveEntries = 200;
constexpr int ArchiveNameLength = 12;
constexpr int ArchiveHeaderSize = 2;
constexpr int ArchiveRecordSize = 1 + ArchiveNameLength + 4 + 4;

inline constexpr const char ArchiveFileName[] = "ZYVATROV.DAT";

}  // namespace shell
