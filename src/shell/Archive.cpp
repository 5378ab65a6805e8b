#include "shell/Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace shell {

namespace {

int32_t LittleEndian32(const uint8_t* Bytes) {
  const uint32_t u = uint32_t(Bytes[0]) | uint32_t(Bytes[1]) << 8 | uint32_t(Bytes[2]) << 16 | uint32_t(Bytes[3]) << 24;
  return static_cast<int32_t>(u);
}

}  // namespace

TArchiveDir* ArchiveDir = nullptr;

int16_t CompareNames(std::string_view A, std::string_view B, bool IgnoreCase) {
  const std::size_t N = A.size() < B.size() ? A.size() : B.size();
  for (std::size_t i = 0; i < N; ++i) {
    uint8_t a = static_cast<uint8_t>(A[i]);
    uint8_t b = static_cast<uint8_t>(B[i]);
    if (IgnoreCase) {
      a = FoldNameChar(a);
      b = FoldNameChar(b);
    }
    if (a != b) return static_cast<int16_t>(int(a) - int(b));
  }
  return 0;
}

// --- TArchiveDir

TArchiveDir::TArchiveDir(std::string_view AFileName, uint16_t Mode) : TDosStream(AFileName, Mode) {}

TArchiveDir::TArchiveDir(int Handle, std::string_view AFileName, int OsError)
    : TDosStream(Handle, AFileName, OsError) {}

namespace {

// Opens a regular file for reading without waiting on anything else of
// that name: -1 with errno set for a FIFO, a device or a directory.
int OpenRegularFile(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    errno = ENOENT;
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = e;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::unique_ptr<TArchiveDir> TArchiveDir::Init(std::string_view AFileName, uint16_t Mode) {
  std::unique_ptr<TArchiveDir> dir;
  if (Mode == tv::stOpenRead) {
    const int fd = OpenRegularFile(std::string(AFileName));
    dir.reset(new TArchiveDir(fd, AFileName, errno));
  } else {
    dir.reset(new TArchiveDir(AFileName, Mode));
  }
  if (dir->Status != tv::stOk) return nullptr;
  if (Mode == tv::stOpenRead) dir->LoadDirectory();
  return dir;
}

void TArchiveDir::LoadDirectory() {
  uint8_t count[2];
  Read(count, sizeof count);
  if (Status != tv::stOk) return;
  const int16_t stored = static_cast<int16_t>(uint16_t(count[0] | count[1] << 8));
  const int wanted = stored < MaxArchiveEntries ? stored : MaxArchiveEntries;
  // EntryCount grows one whole record at a time, so a directory cut short
  // keeps exactly the records that were there.
  for (int i = 0; i < wanted; ++i) {
    uint8_t record[ArchiveRecordSize];
    Read(record, sizeof record);
    if (Status != tv::stOk) return;
    const uint8_t length = record[0] < ArchiveNameLength ? record[0] : ArchiveNameLength;
    Names[i].Assign(std::string_view(reinterpret_cast<const char*>(record + 1), length));
    Offsets[i] = LittleEndian32(record + 1 + ArchiveNameLength);
    Sizes[i] = LittleEndian32(record + 1 + ArchiveNameLength + 4);
    EntryCount = static_cast<int16_t>(i + 1);
  }
}

void TArchiveDir::Read(void* Buf, std::size_t Count) {
  TDosStream::Read(Buf, Count);
  Scramble(Buf, Count);
}

void TArchiveDir::Write(const void* Buf, std::size_t Count) {
  const auto* in = static_cast<const uint8_t*>(Buf);
  uint8_t chunk[512];
  for (std::size_t done = 0; done < Count && Status == tv::stOk;) {
    const std::size_t n = Count - done < sizeof chunk ? Count - done : sizeof chunk;
    std::memcpy(chunk, in + done, n);
    Scramble(chunk, n);
    TDosStream::Write(chunk, n);
    done += n;
  }
}

int TArchiveDir::OpenAgain() const {
  // The process's own name for the open file leads to that file, whatever
  // now stands at the name it was opened by.
  int fd = OpenRegularFile("/proc/self/fd/" + std::to_string(Handle()));
  // A system without those names (the page's, in WebAssembly) opens the
  // name again, and the check below makes sure it is still the same file.
  if (fd < 0) fd = OpenRegularFile(FileName());
  if (fd < 0) return -1;
  struct stat mine {
  }, again{};
  if (::fstat(Handle(), &mine) != 0 || ::fstat(fd, &again) != 0 || mine.st_dev != again.st_dev ||
      mine.st_ino != again.st_ino) {
    ::close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

// --- Lookups

namespace {

int FindIndex(std::string_view Name, const TArchiveDir* Dir) {
  if (Dir == nullptr || Dir->EntryCount < 1) return -1;
  for (int i = 0; i < Dir->EntryCount; ++i)
    if (CompareNames(Name, Dir->Names[i], true) == 0) return i;
  return -1;
}

}  // namespace

int32_t FindOffset(std::string_view Name, const TArchiveDir* Dir) {
  const int i = FindIndex(Name, Dir);
  return i < 0 ? -1 : Dir->Offsets[i];
}

int32_t FindSize(std::string_view Name, const TArchiveDir* Dir) {
  const int i = FindIndex(Name, Dir);
  return i < 0 ? -1 : Dir->Sizes[i];
}

// --- TArchiveEntry

TArchiveEntry::TArchiveEntry(int Handle, const std::string& AFileName, int OsError)
    : TDosStream(Handle, AFileName, OsError) {}

std::unique_ptr<TArchiveEntry> TArchiveEntry::Init(std::string_view Name) {
  if (FindOffset(Name, ArchiveDir) == -1) return nullptr;
  const int fd = ArchiveDir->OpenAgain();
  std::unique_ptr<TArchiveEntry> entry(new TArchiveEntry(fd, ArchiveDir->FileName(), errno));
  if (entry->Status != tv::stOk) return nullptr;
  entry->Base = FindOffset(Name, ArchiveDir);
  entry->EntrySize = FindSize(Name, ArchiveDir);
  entry->Seek(0);
  return entry;
}

int32_t TArchiveEntry::GetPos() {
  // In the error state the file reports -1, so the entry reports -1 - Base;
  // with Base a 32-bit number that difference always fits.
  return static_cast<int32_t>(int64_t(TDosStream::GetPos()) - Base);
}

int32_t TArchiveEntry::GetSize() { return EntrySize; }

void TArchiveEntry::Read(void* Buf, std::size_t Count) {
  TDosStream::Read(Buf, Count);
  Scramble(Buf, Count);
}

void TArchiveEntry::Seek(int32_t Pos) {
  // A hostile offset plus a position can leave the 32-bit range; such a
  // place is no place in a DOS file, so the seek fails instead of wrapping.
  const int64_t target = int64_t(Base) + Pos;
  if (target < 0 || target > INT32_MAX) {
    if (Status == tv::stOk) {
      OsError = EINVAL;
      Error(tv::stError, tv::dosSeekError);
    }
    return;
  }
  TDosStream::Seek(static_cast<int32_t>(target));
}

// --- Finding the file, start-up and shut-down

namespace {

// Only a readable regular file counts: a directory or a FIFO of that name
// (opening a FIFO would block start-up) leaves the next place its turn.
bool IsReadableFile(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(Path.c_str(), R_OK) == 0;
}

std::string ExecutableDir() {
  std::vector<char> exe(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), PATH_MAX);
  if (n <= 0) return {};
  std::string path(exe.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::vector<std::string> ArchivePlaces() {
  std::vector<std::string> places;
  std::string here = ArchiveFileName;
  if (char* cwd = ::getcwd(nullptr, 0)) {
    here = std::string(cwd) + (std::string_view(cwd) == "/" ? "" : "/") + ArchiveFileName;
    std::free(cwd);
  }
  places.push_back(here);
  const std::string dir = ExecutableDir();
  if (!dir.empty()) {
    for (const std::string& p : {dir + ArchiveFileName, dir + "../share/vzt/" + ArchiveFileName}) {
      // Run from its own directory, the program would look there twice.
      const std::string path = std::filesystem::path(p).lexically_normal().string();
      if (std::find(places.begin(), places.end(), path) == places.end()) places.push_back(path);
    }
  }
  return places;
}

std::string ArchivePath() {
  if (IsReadableFile(ArchiveFileName)) {
    if (char* full = ::realpath(ArchiveFileName, nullptr)) {
      std::string path(full);
      std::free(full);
      return path;
    }
    return ArchiveFileName;
  }
  const std::vector<std::string> places = ArchivePlaces();
  for (std::size_t i = 1; i < places.size(); ++i)
    if (IsReadableFile(places[i])) return places[i];
  return {};
}

void UnitArchive() {
  DoneArchive();  // a fresh program in the same process starts clean
  ArchiveDir = TArchiveDir::Init(ArchivePath(), tv::stOpenRead).release();
}

void DoneArchive() {
  delete ArchiveDir;
  ArchiveDir = nullptr;
}

}  // namespace shell
