// The source archive: the directory of ZYVATROV.DAT, loaded once at start-up
// into ArchiveDir, and TArchiveEntry, a read-only stream over one entry found
// by name.  The file format is in shell/ArchiveFormat.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ArchiveFormat.h"
#include "tv/Objects.h"
#include "tv/Streams.h"

namespace shell {

// Compares the first min(length) characters of A and B: 0 when they agree,
// else the (folded, with IgnoreCase) code of A minus that of B at the first
// difference.  So a name equals every longer name that starts with it.
int16_t CompareNames(std::string_view A, std::string_view B, bool IgnoreCase);

class TArchiveDir : public tv::TDosStream {
 public:
  // Opens the file with the DOS open mode; nullptr when that fails.  With
  // stOpenRead the directory is loaded; with any other mode nothing is.
  // Read, only a regular file is opened (never waiting: a FIFO put in its
  // place would hold start-up), and the entries are read from that very
  // file, however its name changes while the program runs.
  //
  // A directory the format does not allow is cut down, never refused:
  // an EntryCount above 200 keeps the first 200 records, and a directory cut
  // short keeps the records read whole before the end.  Entries of such a
  // file point where they point; reading them past the end of the file runs
  // into the stream's error state, which readers stop at.
  static std::unique_ptr<TArchiveDir> Init(std::string_view AFileName, uint16_t Mode);

  // Stream reads and writes unscrambled.  Write scrambles a copy: the
  // caller's buffer is left as it was.
  void Read(void* Buf, std::size_t Count) override;
  void Write(const void* Buf, std::size_t Count) override;

  // A descriptor of its own on the file this stream has open (a position
  // of its own, the same file even when its name has gone to another);
  // -1 with errno set when it cannot be had.
  int OpenAgain() const;

  int16_t EntryCount = 0;                                               // records loaded, 0..200
  std::array<tv::TString<ArchiveNameLength>, MaxArchiveEntries> Names;  // record i at [i - 1]
  std::array<int32_t, MaxArchiveEntries> Offsets{};
  std::array<int32_t, MaxArchiveEntries> Sizes{};

 private:
  TArchiveDir(std::string_view AFileName, uint16_t Mode);
  TArchiveDir(int Handle, std::string_view AFileName, int OsError);
  void LoadDirectory();
};

// The archive of the running program; nullptr when it could not be opened.
extern TArchiveDir* ArchiveDir;

// Offset (size) of the first entry of Dir whose name compares equal to
// Name, case ignored; -1 when there is none or Dir is nullptr.
int32_t FindOffset(std::string_view Name, const TArchiveDir* Dir);
int32_t FindSize(std::string_view Name, const TArchiveDir* Dir);

class TArchiveEntry : public tv::TDosStream {
 public:
  // A stream over the entry Name of ArchiveDir, with a file handle of its
  // own on the same file (TArchiveDir::OpenAgain: the file opened at
  // start-up, never its name again); nullptr when the name is not in the
  // directory or the file cannot be opened again.
  static std::unique_ptr<TArchiveEntry> Init(std::string_view Name);

  // Positions are relative to the entry.  Reads are not bounded by the
  // entry: past EntrySize they return the file's following bytes, and
  // readers stop at GetSize themselves.
  int32_t GetPos() override;
  int32_t GetSize() override;
  void Read(void* Buf, std::size_t Count) override;
  void Seek(int32_t Pos) override;

  int32_t Base = 0;
  int32_t EntrySize = 0;

 private:
  TArchiveEntry(int Handle, const std::string& AFileName, int OsError);
};

// Where the program looks for the archive: ZYVATROV.DAT in the current
// directory, else the one beside the executable, else the installed one in
// share/vzt beside the executable's bin, so the catalogue works from any
// directory.  Only a readable regular file counts.  Returns the path to open
// (absolute when found).
std::string ArchivePath();
// The places ArchivePath looks at, in its order, as full paths: what the
// user is told when none holds the archive.
std::vector<std::string> ArchivePlaces();

// Start-up step: opens the archive and loads its directory into ArchiveDir
// (nullptr when the file cannot be opened; the program goes on without it).
void UnitArchive();
// Shut-down step: disposes ArchiveDir, closing the file.
void DoneArchive();

}  // namespace shell
