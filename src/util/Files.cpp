#include "util/Files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace util {
namespace {

namespace fs = std::filesystem;

// How an output is written: replaced by a new file put in its place,
// written directly (a descriptor, a device, a FIFO, a socket), or written
// in place (a file we may write in a directory we may not).
enum class How { Replace, Direct, InPlace };

struct TPlan {
  How Way = How::Replace;
  // What is at the name now (Exists): its mode and owner go to the file
  // that replaces it, when it is a regular file.
  bool Exists = false;
  bool Regular = false;
  struct stat Old {};
  mode_t Mode = 0;       // Replace: the new file's mode
  std::string Temp;      // Replace: the temporary file, once made
  std::string Backup;    // Replace: a second link to the old file, while others may still fail
  bool Renamed = false;  // Replace: the temporary file is in place
  int Fd = -1;           // Direct, InPlace: the open target
  bool OwnFd = false;
};

// Why a write failed: which output, the system's error and, where it says
// more than the error's own words, a reason.
struct TFailure {
  std::size_t At = 0;
  int Errno = 0;
  std::string Reason;
};

bool Fail(TFailure& f, int e, std::string reason = {}) {
  f.Errno = e;
  f.Reason = std::move(reason);
  return false;
}

bool IsStream(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode); }

// What writing to path writes to, into st: a link is the file written
// (it is replaced, not followed) unless it leads to a device, FIFO or
// socket, which is written directly; then it is that stream.  0, or the
// error of lstat.
int StatTarget(const std::string& path, struct stat& st) {
  if (::lstat(path.c_str(), &st) != 0) return errno;
  struct stat to {};
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &to) == 0 && IsStream(to)) st = to;
  return 0;
}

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

std::string DirectoryOf(const std::string& path) {
  const std::string dir = fs::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// Whether the file (or link) at path is another user's in a sticky
// directory, such as /tmp, where only its owner (or the directory's) may
// rename over it: known before any file is touched.
bool OthersInSharedDirectory(const std::string& path, const struct stat& st) {
  const uid_t me = ::geteuid();
  struct stat dir {};
  if (me == 0 || st.st_uid == me || ::stat(DirectoryOf(path).c_str(), &dir) != 0) return false;
  return (dir.st_mode & S_ISVTX) != 0 && dir.st_uid != me;
}

// N when text is a plain decimal descriptor number.
std::optional<int> DescriptorNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Whether a directory, once every link in it is resolved, is this process's
// table of descriptors: /proc/PID/fd or /proc/PID/task/TID/fd.
bool IsOwnDescriptorTable(const std::string& dir) {
  char* real = ::realpath(dir.c_str(), nullptr);
  if (!real) return false;
  const std::string r(real);
  std::free(real);
  const std::string own = "/proc/" + std::to_string(::getpid());
  if (r == own + "/fd") return true;
  const std::string task = own + "/task/";
  if (r.rfind(task, 0) != 0 || r.size() < task.size() + 4 || r.compare(r.size() - 3, 3, "/fd") != 0) return false;
  return DescriptorNumber(r.substr(task.size(), r.size() - task.size() - 3)).has_value();
}

// What identifies an output when two are compared.
struct TIdentity {
  int Fd = -1;
  bool HasInode = false;
  dev_t Dev = 0;
  ino_t Ino = 0;
  std::string Name;  // the absolute name, its directory's links resolved
};

TIdentity IdentityOf(const TOutputFile& out) {
  TIdentity id;
  id.Fd = out.Fd >= 0 ? out.Fd : NamedDescriptor(out.Path);
  struct stat st {};
  if (id.Fd >= 0) {
    if (::fstat(id.Fd, &st) == 0) id.HasInode = true;
  } else if (StatTarget(out.Path, st) == 0) {
    id.HasInode = true;
  }
  if (id.HasInode) {
    id.Dev = st.st_dev;
    id.Ino = st.st_ino;
  }
  if (id.Fd < 0 && !out.Path.empty()) {
    const fs::path p(out.Path);
    std::string dir = DirectoryOf(out.Path);
    if (char* real = ::realpath(dir.c_str(), nullptr)) {
      dir = real;
      std::free(real);
    }
    id.Name = (fs::path(dir) / p.filename()).lexically_normal().string();
  }
  return id;
}

bool SameFile(const TIdentity& a, const TIdentity& b) {
  if (a.Fd >= 0 && a.Fd == b.Fd) return true;
  if (a.HasInode && b.HasInode && a.Dev == b.Dev && a.Ino == b.Ino) return true;
  return !a.Name.empty() && a.Name == b.Name;
}

// A second name for the file (or link) at path, beside it, so that it can
// be put back after the name has gone to another file.
bool LinkAside(const std::string& path, std::string& backup, int& e) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = CreateTemporary(DirectoryOf(path), path, backup);
    if (fd < 0) {
      e = errno;
      return false;
    }
    ::close(fd);
    ::unlink(backup.c_str());
    // Not followed: a link is kept aside as the link it is.
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), 0) == 0) return true;
    if (errno != EEXIST) {
      e = errno;
      backup.clear();
      return false;
    }
  }
  e = EEXIST;
  backup.clear();
  return false;
}

}  // namespace

int NamedDescriptor(const std::string& path) {
  std::string p = path;
  // As many links as the system itself follows.
  for (int hop = 0; hop < 40 && !p.empty(); ++hop) {
    const fs::path fp(p);
    const std::string dir = DirectoryOf(p);
    if (const auto n = DescriptorNumber(fp.filename().string()); n && IsOwnDescriptorTable(dir)) return *n;
    std::string target(PATH_MAX, '\0');
    const ssize_t len = ::readlink(p.c_str(), target.data(), target.size());
    if (len <= 0) return -1;
    target.resize(static_cast<std::size_t>(len));
    p = target[0] == '/' ? target : (fs::path(dir) / target).string();
  }
  return -1;
}

bool DistinctOutputs(const std::vector<TOutputFile>& outputs, std::string& error) {
  std::vector<TIdentity> ids;
  for (const TOutputFile& out : outputs) ids.push_back(IdentityOf(out));
  for (std::size_t i = 0; i < ids.size(); ++i)
    for (std::size_t j = i + 1; j < ids.size(); ++j)
      if (SameFile(ids[i], ids[j])) {
        error = outputs[i].Path + " and " + outputs[j].Path + " are the same file";
        return false;
      }
  return true;
}

unsigned NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

namespace {

// mkstemp's pattern for a temporary file beside target.
std::string TemporaryPattern(const std::string& dir, const std::string& target) {
  const std::string ending = ".XXXXXX";
  std::string name = "." + fs::path(target).filename().string() + ending;
  // The random ending lengthens the name; one that would then be too long
  // for the directory gets a short one of its own.
  const long max = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (name.size() > static_cast<std::size_t>(max > 0 ? max : NAME_MAX)) name = ".vzt" + ending;
  return (fs::path(dir) / name).string();
}

}  // namespace

int CreateTemporary(const std::string& dir, const std::string& target, std::string& path) {
  path = TemporaryPattern(dir, target);
  return ::mkostemp(path.data(), O_CLOEXEC);
}

bool RenameToFreeName(const std::string& temp, const std::string& dir, const std::string& stem, const std::string& ext,
                      std::string& name, int& osError) {
  for (int n = 1; n < 1000; ++n) {
    name = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ext;
    const std::string path = (fs::path(dir) / name).string();
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) {
      osError = errno;
      return false;
    }
#endif
    // A file system (or a C library: the page's) that cannot rename
    // without replacing: a new link
    // fails as well when the name is taken.
    if (::link(temp.c_str(), path.c_str()) == 0) {
      ::unlink(temp.c_str());
      return true;
    }
    if (errno != EEXIST) {
      osError = errno;
      return false;
    }
  }
  osError = EEXIST;
  return false;
}

namespace {

// --- Plan: what each output is and how it is written, checked before any
// file is touched.

bool OpenStream(const std::string& path, TPlan& plan, TFailure& f) {
  // Opened without waiting: a FIFO nobody reads would hang us.
  plan.Way = How::Direct;
  plan.Fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (plan.Fd < 0) {
    const int e = errno;
    return Fail(f, e, e == ENXIO ? "no process reads from it" : "");
  }
  plan.OwnFd = true;
  ::fcntl(plan.Fd, F_SETFL, ::fcntl(plan.Fd, F_GETFL) & ~O_NONBLOCK);
  return true;
}

bool PlanOutput(const TOutputFile& out, TPlan& plan, TFailure& f) {
  const int named = out.Fd >= 0 ? out.Fd : NamedDescriptor(out.Path);
  if (named >= 0) {
    plan.Way = How::Direct;
    plan.Fd = named;
    // A descriptor that is not open, or open only for reading (/dev/stdin),
    // takes nothing.
    const int flags = ::fcntl(named, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return Fail(f, EBADF);
    return true;
  }
  const std::string& path = out.Path;
  if (path.empty() || path.back() == '/') return Fail(f, EISDIR, "a directory is not a file name");
  struct stat& st = plan.Old;
  const int e = StatTarget(path, st);
  if (e != 0 && e != ENOENT) return Fail(f, e);
  plan.Exists = e == 0;
  plan.Mode = static_cast<mode_t>(NewFileMode());
  if (!plan.Exists) return true;
  if (S_ISDIR(st.st_mode)) return Fail(f, EISDIR, "it is a directory, not a file name");
  if (IsStream(st)) return OpenStream(path, plan, f);
  if (S_ISBLK(st.st_mode)) return Fail(f, EPERM, "it is a block device, not a file");
  plan.Regular = S_ISREG(st.st_mode);
  if (plan.Regular && !MayWrite(path, st)) return Fail(f, EACCES, "the file is read-only");
  if (OthersInSharedDirectory(path, st))
    return Fail(f, EPERM, "it is another user's file in a shared directory, which only its owner may replace");
  if (plan.Regular) plan.Mode = st.st_mode & 07777;
  return true;
}

// --- Prepare: every replacement written to a temporary file beside its
// target, on disk, with the mode (and owner) of the file it replaces.

// A file we may write in a directory we may not: written in place, the one
// way left (echo > file does the same); false when the file at path is no
// longer the one planned.
bool OpenInPlace(const std::string& path, TPlan& plan) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat opened {};
  if (fd >= 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == plan.Old.st_dev &&
      opened.st_ino == plan.Old.st_ino) {
    plan.Way = How::InPlace;
    plan.Fd = fd;
    plan.OwnFd = true;
    return true;
  }
  if (fd >= 0) ::close(fd);
  return false;
}

bool PrepareOutput(const TOutputFile& out, TPlan& plan, TFailure& f) {
  if (plan.Way != How::Replace) return true;
  // An unnamed file already holding the bytes is given the temporary name
  // itself; else the bytes are written to a new temporary file.
  std::string temp = TemporaryPattern(DirectoryOf(out.Path), out.Path);
  const bool linked = out.Filled >= 0 && LinkUnnamed(out.Filled, temp);
  const int fd = linked ? out.Filled : ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (e == EACCES && plan.Regular && OpenInPlace(out.Path, plan)) return true;
    return Fail(f, e);
  }
  plan.Temp = temp;
  int e = 0;
  bool ok = linked || WriteContents(fd, out, e);
  // mkstemp makes the file private: give it the mode (and owner) it
  // replaces, or the usual mode of a new file.
  if (ok && ::fchmod(fd, plan.Mode) != 0) ok = (e = errno, false);
  const struct stat& old = plan.Old;
  if (ok && plan.Regular && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
    (void)!::fchown(fd, old.st_uid, old.st_gid);
  // The data is on disk before the name points at it.
  if (ok && ::fsync(fd) != 0) ok = (e = errno, false);
  if (!linked && ::close(fd) != 0 && ok) ok = (e = errno, false);
  return ok || Fail(f, e);
}

// --- Commit: the temporary files renamed into place, the files written in
// place, then (with signals free again) the streams.

bool WriteInPlace(const TOutputFile& out, TPlan& plan, TFailure& f) {
  off_t size = static_cast<off_t>(out.Data.size());
  struct stat filled {};
  if (out.Filled >= 0) {
    if (::fstat(out.Filled, &filled) != 0) return Fail(f, errno);
    size = filled.st_size;
  }
  ::fcntl(plan.Fd, F_SETFL, ::fcntl(plan.Fd, F_GETFL) & ~O_NONBLOCK);
  int e = 0;
  if (!WriteContents(plan.Fd, out, e)) return Fail(f, e);
  if (::ftruncate(plan.Fd, size) != 0 || ::fsync(plan.Fd) != 0) return Fail(f, errno);
  return true;
}

bool Commit(const std::vector<TOutputFile>& outputs, std::vector<TPlan>& plans, TFailure& f) {
  // While another file may still fail, the old one stays linked aside:
  // every file replaced but the last, when none is written in place after.
  std::size_t last = outputs.size();
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (plans[i].Way == How::Replace) last = i;
  for (const TPlan& plan : plans)
    if (plan.Way == How::InPlace) last = outputs.size();
  int e = 0;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    struct stat st {};
    if (plans[i].Way != How::Replace || i == last || ::lstat(outputs[i].Path.c_str(), &st) != 0) continue;
    f.At = i;
    if (!LinkAside(outputs[i].Path, plans[i].Backup, e)) return Fail(f, e);
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    TPlan& plan = plans[i];
    if (plan.Way != How::Replace) continue;
    f.At = i;
    if (std::rename(plan.Temp.c_str(), outputs[i].Path.c_str()) != 0) return Fail(f, errno);
    plan.Temp.clear();
    plan.Renamed = true;
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    f.At = i;
    if (plans[i].Way == How::InPlace && !WriteInPlace(outputs[i], plans[i], f)) return false;
  }
  for (TPlan& plan : plans) {
    if (!plan.Backup.empty()) ::unlink(plan.Backup.c_str());
    plan.Backup.clear();
    plan.Renamed = false;
  }
  return true;
}

bool WriteStreams(const std::vector<TOutputFile>& outputs, std::vector<TPlan>& plans, TFailure& f) {
  int e = 0;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    f.At = i;
    if (plans[i].Way == How::Direct && !WriteContents(plans[i].Fd, outputs[i], e)) return Fail(f, e);
  }
  return true;
}

// Each step for every output in turn, the failing one's number in f.
template <typename Step>
bool ForEach(const std::vector<TOutputFile>& outputs, std::vector<TPlan>& plans, TFailure& f, Step step) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    f.At = i;
    if (!step(outputs[i], plans[i], f)) return false;
  }
  return true;
}

// Puts back what was renamed, then removes every file of our own.
void CleanUp(const std::vector<TOutputFile>& outputs, std::vector<TPlan>& plans) {
  for (std::size_t i = 0; i < plans.size(); ++i) {
    TPlan& p = plans[i];
    if (p.Renamed && p.Backup.empty()) ::unlink(outputs[i].Path.c_str());
    // Put back; should even that fail, the old file stays where it was
    // kept aside rather than be lost.
    if (p.Renamed && !p.Backup.empty()) {
      (void)std::rename(p.Backup.c_str(), outputs[i].Path.c_str());
      p.Backup.clear();
    }
    if (!p.Temp.empty()) ::unlink(p.Temp.c_str());
    if (!p.Backup.empty()) ::unlink(p.Backup.c_str());
    if (p.OwnFd && p.Fd >= 0) ::close(p.Fd);
    p = TPlan();
  }
}

bool Failed(const std::vector<TOutputFile>& outputs, std::vector<TPlan>& plans, const TFailure& f, std::string& error,
            int* osError) {
  CleanUp(outputs, plans);
  error = "cannot write " + outputs[f.At].Path + ": " + (f.Reason.empty() ? std::strerror(f.Errno) : f.Reason);
  if (osError) *osError = f.Errno;
  return false;
}

}  // namespace

bool WriteFiles(const std::vector<TOutputFile>& outputs, std::string& error, int* osError) {
  if (!DistinctOutputs(outputs, error)) {
    error = "cannot write " + error;
    if (osError) *osError = EINVAL;
    return false;
  }
  std::vector<TPlan> plans(outputs.size());
  TFailure f;
  {
    // No temporary file outlives a signal: made, renamed and removed with
    // the ending signals held back.
    const THeldSignals held;
    if (!ForEach(outputs, plans, f, PlanOutput) || !ForEach(outputs, plans, f, PrepareOutput) ||
        !Commit(outputs, plans, f))
      return Failed(outputs, plans, f, error, osError);
  }
  // Streams last, with signals free again: a reader that stalls can still
  // be interrupted.
  if (!WriteStreams(outputs, plans, f)) return Failed(outputs, plans, f, error, osError);
  CleanUp(outputs, plans);
  return true;
}

int OpenUnnamedBeside(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = ".";
  return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error, int* osError) {
  return WriteFiles({{path, data}}, error, osError);
}

}  // namespace util
