/*
 * Reads a source into memory and puts each refusal into a one-line message that starts with the
 * path. ReadSourceFile opens first and then judges the open descriptor, while SourceProblem makes
 * similar checks by path without opening. The second is only a forecast, as the file can change
 * afterwards, so the reader repeats the checks of kind and size.
 */
#include "live/SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace live {
namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string NotAFile(const std::string& path, mode_t mode) {
  return path + ": " + KindOf(mode) + ", not a source file";
}

std::string TooLarge(const std::string& path) {
  return path + ": larger than a source can be (it is read up to " + std::to_string(SourceLimit / (1024 * 1024)) +
         " MB)";
}

}  // namespace

bool ReadSourceFile(const std::string& path, std::string& bytes, std::string& why) {
  // Non-blocking: a FIFO opened for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Asks the descriptor and not the path, so the file judged is the very one read below, even if
  // the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = ::fstat(fd, &st) != 0 ? path + ": " + std::strerror(errno) : NotAFile(path, st.st_mode);
    ::close(fd);
    return false;
  }
  // Refuses by the reported size before any byte is read; the loop checks again for a file that
  // grows.
  if (static_cast<unsigned long long>(st.st_size) > SourceLimit) {
    why = TooLarge(path);
    ::close(fd);
    return false;
  }
  // The size may change while it is read (an editor still writing): read to
  // the end, but never past the limit.
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came; nothing is lost by trying again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Checked after each append, so bytes exceeds the limit by at most one buffer (65536 bytes).
    // On this failure it still holds the partial text.
    if (bytes.size() > SourceLimit) {
      why = TooLarge(path);
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

std::optional<std::string> SourceProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return path + ": " + std::strerror(errno);
  // The kind is tested before the access rights, so a directory is reported as one even when it is
  // unreadable.
  if (!S_ISREG(st.st_mode)) return NotAFile(path, st.st_mode);
  if (static_cast<unsigned long long>(st.st_size) > SourceLimit) return TooLarge(path);
  if (::access(path.c_str(), R_OK) != 0) return path + ": " + std::strerror(errno);
  return std::nullopt;
}

}  // namespace live
