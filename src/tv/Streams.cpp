/*
 * Implements file streams on POSIX descriptors that report errors in DOS terms. Failing system
 * calls pass their errno through DosErrorOf into the stream's error state, which stops further
 * work until Reset. Small reads come from a read-ahead block, so the descriptor's position can be
 * ahead of the position the caller sees. GetPos corrects for that, Seek discards the block, and
 * Write and Truncate first move the descriptor back.
 */
#include "tv/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <limits>

namespace tv {

// Several errno values share one DOS number, so the exact reason survives only in OsError. Values
// not listed count as a disk read error.
int16_t DosErrorOf(int osError) {
  switch (osError) {
    case ENOENT:
      return dosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dosPathNotFound;
    case EMFILE:
    case ENFILE:
      return dosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return dosAccessDenied;
    case EBADF:
      return dosInvalidHandle;
    case EINVAL:
      return dosInvalidAccessCode;
    case ESPIPE:
    case EOVERFLOW:
      return dosSeekError;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return dosDiskWriteError;
    default:
      return dosDiskReadError;
  }
}

void TStream::Error(int16_t code, int16_t info) {
  Status = code;
  ErrorInfo = info;
}

// Clears only the error fields; the descriptor, its position and the read-ahead stay as they were.
void TStream::Reset() {
  Status = stOk;
  ErrorInfo = 0;
  OsError = 0;
}

TDosStream::TDosStream(std::string_view fileName, uint16_t mode) : fileName_(fileName) {
  int flags;
  switch (mode) {
    case stCreate:
      flags = O_RDWR | O_CREAT | O_TRUNC;
      break;
    case stOpenRead:
      flags = O_RDONLY;
      break;
    case stOpenWrite:
      flags = O_WRONLY;
      break;
    case stOpen:
      flags = O_RDWR;
      break;
    default:
      // No system call was made, so OsError stays 0, and handle_ stays -1, which tells the
      // destructor there is nothing to close.
      Error(stInitError, dosInvalidAccessCode);
      return;
  }
  // A name with a NUL in it would be cut short by the system call and open
  // some other file.
  if (fileName_.find('\0') != std::string::npos) {
    Error(stInitError, dosPathNotFound);
    return;
  }
  do {
    // O_CLOEXEC keeps the descriptor from being inherited by programs this process executes. The
    // umask still narrows the 0666.
    handle_ = ::open(fileName_.c_str(), flags | O_CLOEXEC, 0666);
  } while (handle_ < 0 && errno == EINTR);
  if (handle_ < 0) {
    OsError = errno;
    Error(stInitError, DosErrorOf(OsError));
  }
}

TDosStream::TDosStream(int handle, std::string_view fileName, int osError) : handle_(handle), fileName_(fileName) {
  if (handle_ < 0) {
    OsError = osError;
    Error(stInitError, DosErrorOf(OsError));
  }
}

TDosStream::~TDosStream() {
  if (handle_ >= 0) ::close(handle_);
}

void TDosStream::Fail(int16_t code, int osError) {
  // Set before Error, which is virtual, so that an override can already read it.
  OsError = osError;
  // Zero means no system call failed, as at the end of a file; DosErrorOf would turn it into a
  // disk read error.
  Error(code, osError ? DosErrorOf(osError) : 0);
}

void TDosStream::DropReadAhead() {
  const std::size_t unread = aheadLen_ - aheadPos_;
  aheadPos_ = aheadLen_ = 0;
  // With 100 bytes in the block and 30 delivered, the descriptor stands 70 too far and is moved
  // back by 70. Otherwise a write would land after bytes the caller has not read yet.
  if (unread > 0 && Status == stOk && ::lseek(handle_, -static_cast<off_t>(unread), SEEK_CUR) < 0) Fail(stError, errno);
}

int32_t TDosStream::GetPos() {
  if (Status != stOk) return -1;
  off_t pos = ::lseek(handle_, 0, SEEK_CUR);
  // Skipped when lseek failed, so that the -1 is still recognised below.
  if (pos >= 0) pos -= static_cast<off_t>(aheadLen_ - aheadPos_);
  if (pos < 0) {
    Fail(stError, errno);
    return -1;
  }
  // A DOS position is a signed 32-bit number; a file beyond 2 GB has none.
  if (pos > std::numeric_limits<int32_t>::max()) {
    Fail(stError, EOVERFLOW);
    return -1;
  }
  return static_cast<int32_t>(pos);
}

int32_t TDosStream::GetSize() {
  if (Status != stOk) return -1;
  struct stat st;
  if (::fstat(handle_, &st) != 0) {
    Fail(stError, errno);
    return -1;
  }
  if (st.st_size > std::numeric_limits<int32_t>::max()) {
    Fail(stError, EOVERFLOW);
    return -1;
  }
  return static_cast<int32_t>(st.st_size);
}

// Loops because one system call may deliver less than asked. A read that ends exactly at the end
// of the file is no error, since the loop stops before asking for more.
void TDosStream::Read(void* buf, std::size_t count) {
  auto* out = static_cast<unsigned char*>(buf);
  std::size_t done = 0;
  while (Status == stOk && done < count) {
    if (aheadPos_ < aheadLen_) {
      const std::size_t n = std::min(count - done, aheadLen_ - aheadPos_);
      std::memcpy(out + done, readAhead_.get() + aheadPos_, n);
      aheadPos_ += n;
      done += n;
      continue;
    }
    // A small rest fills the read-ahead; a large one is read in place.
    const bool ahead = count - done < ReadAheadSize;
    // Allocated at the first small read, so streams that only write never pay for it.
    if (ahead && !readAhead_) readAhead_ = std::make_unique<unsigned char[]>(ReadAheadSize);
    const ssize_t got =
        ahead ? ::read(handle_, readAhead_.get(), ReadAheadSize) : ::read(handle_, out + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(stError, errno);
    } else if (got == 0) {
      Fail(stReadError, 0);
    } else if (ahead) {
      // The block was used up before this read, so nothing is lost; the next round copies from it.
      aheadPos_ = 0;
      aheadLen_ = static_cast<std::size_t>(got);
    } else {
      done += static_cast<std::size_t>(got);
    }
  }
  // Whatever could not be read reads as zeros, now and on every later read.
  if (done < count) std::memset(out + done, 0, count - done);
}

void TDosStream::Seek(int32_t pos) {
  if (Status != stOk) return;
  // The target is absolute, so the unread bytes need not be given back first.
  aheadPos_ = aheadLen_ = 0;
  if (::lseek(handle_, pos, SEEK_SET) < 0) Fail(stError, errno);
}

void TDosStream::Truncate() {
  // The cut must fall at the caller's position, not at the end of the read-ahead. This step can
  // fail itself, hence the Status test after it.
  DropReadAhead();
  if (Status != stOk) return;
  const off_t pos = ::lseek(handle_, 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(handle_, pos) != 0) Fail(stError, errno);
}

void TDosStream::Write(const void* buf, std::size_t count) {
  DropReadAhead();
  const auto* in = static_cast<const unsigned char*>(buf);
  std::size_t done = 0;
  while (Status == stOk && done < count) {
    const ssize_t put = ::write(handle_, in + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      // A full disk is the short write of DOS; anything else is the call failing.
      const int e = errno;
      Fail(e == ENOSPC || e == EFBIG || e == EDQUOT ? stWriteError : stError, e);
    } else if (put == 0) {
      // Treated as a full disk; without an error here the loop would repeat forever.
      Fail(stWriteError, ENOSPC);
    } else {
      done += static_cast<std::size_t>(put);
    }
  }
}

}  // namespace tv
