#include "util/Files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace util {
namespace {

enum class How { Replace, Direct };

struct TPlan {
  How Way = How::Replace;
  std::string Temp;       // Replace: the temporary file, once made
  int Fd = -1;            // Direct: the open target
  bool OwnFd = false;
};

bool WriteAll(int fd, std::string_view data, int& e) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      e = errno;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes out's bytes to fd: its Data, or what its Filled file holds, in
// pieces.
bool WriteContents(int fd, const TOutputFile& out, int& e) {
  if (out.Filled < 0) return WriteAll(fd, out.Data, e);
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(out.Filled, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return (e = errno, false);
    if (n == 0) return true;
    if (!WriteAll(fd, {buffer, static_cast<std::size_t>(n)}, e)) return false;
    at += n;
  }
}

// Gives an unnamed file (OpenUnnamedBeside) the name temp, a fresh name from
// mkstemp's pattern; false when it cannot be (another file system: the bytes
// are then copied).
bool LinkUnnamed(int fd, std::string& temp) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = temp;
    const int probe = ::mkstemp(name.data());
    if (probe < 0) return false;
    ::close(probe);
    ::unlink(name.c_str());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Whether we may write an existing regular file, by its permission bits; for
// root, whom the system lets write anything, a file its owner may not write
// is read-only all the same, as it is to an editor.
bool MayWrite(const std::string& path, const struct stat& st) {
  if (::geteuid() == 0) return (st.st_mode & S_IWUSR) != 0;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The ending signals held back while temporary files exist.
class THeldSignals {
 public:
  THeldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~THeldSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

bool WriteFiles(const std::vector<TOutputFile>& outputs, std::string& error, int* osError) {
  std::vector<TPlan> plans(outputs.size());
  std::string reason;
  std::size_t failedAt = 0;
  int e = 0;
  auto cleanUp = [&] {
    for (TPlan& p : plans) {
      if (!p.Temp.empty()) ::unlink(p.Temp.c_str());
      if (p.OwnFd && p.Fd >= 0) ::close(p.Fd);
      p.Temp.clear();
      p.Fd = -1;
    }
  };
  auto fail = [&] {
    cleanUp();
    const std::string& path = outputs[failedAt].Path;
    error = "cannot write " + path + ": " + (reason.empty() ? std::strerror(e) : reason);
    if (osError) *osError = e;
    return false;
  };

  {
    const THeldSignals held;
    // Prepare every output: decide how, make and fill the temporary files.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      const TOutputFile& out = outputs[i];
      TPlan& plan = plans[i];
      failedAt = i;
      if (out.Fd >= 0) {
        plan.Way = How::Direct;
        plan.Fd = out.Fd;
        continue;
      }
      const std::string& path = out.Path;
      if (path.empty() || path.back() == '/') {
        e = EISDIR;
        reason = "a directory is not a file name";
        return fail();
      }
      struct stat st {};
      bool exists = ::lstat(path.c_str(), &st) == 0;
      if (!exists && errno != ENOENT) {
        e = errno;
        return fail();
      }
      // A link is replaced, unless it leads to a device, FIFO or socket.
      struct stat to {};
      if (exists && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &to) == 0 &&
          (S_ISCHR(to.st_mode) || S_ISFIFO(to.st_mode) || S_ISSOCK(to.st_mode)))
        st = to;
      mode_t mode = 0;
      bool keepOwner = false;
      if (exists && S_ISDIR(st.st_mode)) {
        e = EISDIR;
        reason = "it is a directory, not a file name";
        return fail();
      }
      if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        // Opened without waiting: a FIFO nobody reads would hang us.
        plan.Way = How::Direct;
        plan.Fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (plan.Fd < 0) {
          e = errno;
          if (e == ENXIO) reason = "no process reads from it";
          return fail();
        }
        plan.OwnFd = true;
        ::fcntl(plan.Fd, F_SETFL, ::fcntl(plan.Fd, F_GETFL) & ~O_NONBLOCK);
        continue;
      }
      if (exists && S_ISBLK(st.st_mode)) {
        e = EPERM;
        reason = "it is a block device, not a file";
        return fail();
      }
      if (exists && S_ISREG(st.st_mode)) {
        if (!MayWrite(path, st)) {
          e = EACCES;
          reason = "the file is read-only";
          return fail();
        }
        mode = st.st_mode & 07777;
        keepOwner = true;
      } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
      }
      const std::filesystem::path target(path);
      std::filesystem::path dir = target.parent_path();
      if (dir.empty()) dir = ".";
      std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
      // An unnamed file already holding the bytes is given the temporary
      // name itself; else the bytes are written to a new temporary file.
      const bool linked = out.Filled >= 0 && LinkUnnamed(out.Filled, temp);
      const int fd = linked ? out.Filled : ::mkstemp(temp.data());
      if (fd < 0) {
        e = errno;
        return fail();
      }
      plan.Temp = temp;
      bool ok = linked || WriteContents(fd, out, e);
      // mkstemp makes the file private: give it the mode (and owner) it
      // replaces, or the usual mode of a new file.
      if (ok && ::fchmod(fd, mode) != 0) ok = (e = errno, false);
      if (ok && keepOwner && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
        (void)!::fchown(fd, st.st_uid, st.st_gid);
      // The data is on disk before the name points at it.
      if (ok && ::fsync(fd) != 0) ok = (e = errno, false);
      if (!linked && ::close(fd) != 0 && ok) ok = (e = errno, false);
      if (!ok) return fail();
    }
    // Put the files in place.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      TPlan& plan = plans[i];
      if (plan.Way != How::Replace) continue;
      failedAt = i;
      if (std::rename(plan.Temp.c_str(), outputs[i].Path.c_str()) != 0) {
        e = errno;
        return fail();
      }
      plan.Temp.clear();
    }
  }
  // Streams last, with signals free again: a reader that stalls can still
  // be interrupted.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    TPlan& plan = plans[i];
    if (plan.Way != How::Direct) continue;
    failedAt = i;
    if (!WriteContents(plan.Fd, outputs[i], e)) return fail();
  }
  cleanUp();
  return true;
}

int OpenUnnamedBeside(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = ".";
  return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error,
                         int* osError) {
  return WriteFiles({{path, data}}, error, osError);
}

}  // namespace util
