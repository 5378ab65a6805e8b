// The layout of ZYVATROV.DAT, its scramble step and its rule for names,
// shared by the program's reader and the build's packer
// (tools/ArchivePack.cpp); header only, so the packer needs no library of
// the shell.
//
//   offset 0            int16  EntryCount
//   2 + 21*(i-1)        13     name i: length byte (0..12), 12 character bytes
//   15 + 21*(i-1)       int32  offset i: absolute file offset of the entry
//   19 + 21*(i-1)       int32  size i: length of the entry in bytes
//
// Numbers are little-endian; every byte of the file, directory included, is
// stored exclusive-or ArchiveKey.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace shell {

// The key is CR.  A read that runs past the end of the file delivers zeros
// before unscrambling, so what a reader sees there is a run of CRs: the line
// being read ends at the break instead of filling with junk characters.
constexpr uint8_t ArchiveKey = 0x0D;

// Scrambling and unscrambling are the same step: every byte exclusive-or the
// key, in place.
inline void Scramble(void* Bytes, std::size_t Count) {
  auto* b = static_cast<uint8_t*>(Bytes);
  for (std::size_t i = 0; i < Count; ++i) b[i] ^= ArchiveKey;
}

constexpr int MaxArchiveEntries = 200;
constexpr int ArchiveNameLength = 12;
constexpr int ArchiveHeaderSize = 2;
constexpr int ArchiveRecordSize = 1 + ArchiveNameLength + 4 + 4;

inline constexpr const char ArchiveFileName[] = "ZYVATROV.DAT";

// Entry names are compared without regard to case.  Folded form of codes
// 65..245 (entry c - 65): capitals to small letters, Latin and Cyrillic,
// every other code to itself.
inline constexpr std::array<uint8_t, 181> CaseFoldTable = [] {
  std::array<uint8_t, 181> t{};
  for (int c = 65; c <= 245; ++c) {
    int f = c;
    if (c >= 'A' && c <= 'Z') f = c + 32;
    else if (c >= 128 && c <= 143) f = c + 32;             // А..П -> а..п
    else if (c >= 144 && c <= 159) f = c + 80;             // Р..Я -> р..я
    else if (c == 240 || c == 242 || c == 244) f = c + 1;  // Ё Є Ї -> ё є ї
    t[c - 65] = static_cast<uint8_t>(f);
  }
  return t;
}();

constexpr uint8_t FoldNameChar(uint8_t C) { return C >= 65 && C <= 245 ? CaseFoldTable[C - 65] : C; }

// Two whole names that differ at most in case.  (The program's look-up by
// CompareNames also lets a name match a longer one that starts with it.)
constexpr bool SameEntryName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (FoldNameChar(static_cast<uint8_t>(A[i])) != FoldNameChar(static_cast<uint8_t>(B[i]))) return false;
  return true;
}

}  // namespace shell
