// What the fuzz targets share: an input as a file the streams can open by
// name, without leaving anything in /tmp (an anonymous memory file, named
// through /proc/self/fd).  What a target saves (F2) goes to the current
// directory, which scripts/fuzz makes a private one.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

// The input's bytes as a file; its path stays the same for the whole run.
inline const std::string& InputFile(const uint8_t* data, std::size_t size) {
  static const int fd = ::memfd_create("vzt-fuzz-input", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  return path;
}

}  // namespace fuzz
