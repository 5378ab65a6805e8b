#include "util/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace util {

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error,
                         int* osError) {
  auto fail = [&](int e) {
    error = "cannot write " + path + ": " + std::strerror(e);
    if (osError) *osError = e;
    return false;
  };
  const std::filesystem::path target(path);
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) return fail(errno);
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      ::unlink(tmpl.c_str());
      return fail(e);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // mkstemp makes the file private; an output file gets the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  // The data is on disk before the name points at it.
  int e = ::fsync(fd) != 0 ? errno : 0;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && std::rename(tmpl.c_str(), path.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(tmpl.c_str());
    return fail(e);
  }
  return true;
}

}  // namespace util
