#include "live/LiveChild.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "host/Headless.h"
#include "program/Program.h"
#include "shell/EffectCatalog.h"
#include "vga/Faults.h"
#include "vga/Keyboard.h"
#include "vga/Pc.h"
#include "vga/Runtime.h"

extern char** environ;

namespace live {
namespace {

constexpr int ChildSocket = 3;
constexpr int ChildScreen = 4;

vga::Screen* MapScreen(int fd) {
  void* p = ::mmap(nullptr, sizeof(vga::Screen), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<vga::Screen*>(p);
}

// The host of the child: every call goes to the parent, which answers from
// the real host.  The first `skip` frames run on a headless host of its own
// instead, as fast as it goes, so that a reload can return to a frame.
class ProxyHost : public vga::Host {
 public:
  ProxyHost(int sock, vga::Screen* screen, uint64_t skip) : sock_(sock), screen_(screen), skip_(skip) {}

  void FrameEnd() override {
    if (Skipping()) {
      ++frames_;
      headless_.FrameEnd();
      // Thousands of frames can take seconds: the parent hears that they go.
      const auto now = std::chrono::steady_clock::now();
      if (now - alive_ > std::chrono::milliseconds(250)) {
        alive_ = now;
        Ask(Call::Alive, 0);
      }
      return;
    }
    ++frames_;
    Announce();
    Ask(Call::FrameEnd, 0);
  }
  void WaitInput(int) override { Ask(Call::Sleep, 1); }
  void Sleep(uint32_t ms) override {
    if (Skipping()) return headless_.Sleep(ms);
    Announce();
    Ask(Call::Sleep, ms);
  }
  bool Retrace() override {
    if (Skipping()) return headless_.Retrace();
    return Ask(Call::Retrace, 0).Retrace != 0;
  }
  vga::TimeOfDay Now() override {
    if (Skipping()) return headless_.Now();
    return Ask(Call::Now, 0).Time;
  }
  void ModeChanged() override {
    if (Skipping()) return;
    announced_ = true;
    Ask(Call::ModeChanged, 0);
  }

 private:
  bool Skipping() const { return frames_ < skip_; }

  // After a headless start the parent learns the mode before the first frame.
  void Announce() {
    if (announced_) return;
    announced_ = true;
    Ask(Call::ModeChanged, 0);
  }

  Answer Ask(Call what, uint32_t arg) {
    if (what != Call::Retrace && what != Call::Now && what != Call::Alive) vga::TakeScreen(*screen_);
    else screen_->Mode = vga::VideoMode();
    const Request r{what, arg};
    while (::send(sock_, &r, sizeof r, MSG_NOSIGNAL) < 0)
      if (errno != EINTR) ::_exit(0);  // the parent is gone
    Answer a;
    ssize_t n;
    while ((n = ::recv(sock_, &a, sizeof a, 0)) < 0)
      if (errno != EINTR) ::_exit(0);
    if (n != static_cast<ssize_t>(sizeof a) || a.Quit) ::_exit(0);
    for (uint32_t i = 0; i < a.Keys && i < a.Key.size(); ++i) vga::PushKey(a.Key[i]);
    return a;
  }

  int sock_;
  vga::Screen* screen_;
  uint64_t skip_;
  uint64_t frames_ = 0;
  bool announced_ = false;
  std::chrono::steady_clock::time_point alive_ = std::chrono::steady_clock::now();
  host::HeadlessHost headless_;
};

}  // namespace

bool Child::Start(const std::string& library, uint64_t skip, Child& child, std::string& error) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
    error = std::string("cannot start the effect: ") + std::strerror(errno);
    return false;
  }
  const int mem = ::memfd_create("vzt-live-screen", MFD_CLOEXEC);
  if (mem < 0 || ::ftruncate(mem, sizeof(vga::Screen)) != 0) {
    error = std::string("cannot start the effect: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    if (mem >= 0) ::close(mem);
    return false;
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("cannot start the effect: ") + std::strerror(errno);
    for (int fd : {fds[0], fds[1], mem}) ::close(fd);
    return false;
  }
  if (child.screen_) ::munmap(child.screen_, sizeof(vga::Screen));
  child.screen_ = MapScreen(mem);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Standard error goes to the parent: in a terminal its words would land in
  // the middle of the picture.
  posix_spawn_file_actions_adddup2(&actions, report[1], 2);
  posix_spawn_file_actions_adddup2(&actions, fds[1], ChildSocket);
  posix_spawn_file_actions_adddup2(&actions, mem, ChildScreen);
  // A group of its own: whatever the learner's code starts is ended with it,
  // and a Ctrl-C at the terminal goes to the parent alone.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  const std::string skipText = std::to_string(skip), parentText = std::to_string(::getpid());
  std::vector<char*> argv = {const_cast<char*>("vzt"),
                             const_cast<char*>("--live-child"),
                             const_cast<char*>(library.c_str()),
                             const_cast<char*>(skipText.c_str()),
                             const_cast<char*>(parentText.c_str()),
                             nullptr};
  pid_t pid = -1;
  const int e = posix_spawn(&pid, "/proc/self/exe", &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[1]);
  ::close(report[1]);
  ::close(mem);
  if (e != 0 || !child.screen_) {
    error = std::string("cannot start the effect: ") + std::strerror(e ? e : errno);
    ::close(fds[0]);
    ::close(report[0]);
    return false;
  }
  ::fcntl(report[0], F_SETFL, O_NONBLOCK);
  child.pid_ = pid;
  child.sock_ = fds[0];
  child.report_ = report[0];
  child.said_.clear();
  return true;
}

Child::~Child() {
  Kill();
  if (screen_) ::munmap(screen_, sizeof(vga::Screen));
}

bool Child::Receive(Request& r) {
  ssize_t n;
  while ((n = ::recv(sock_, &r, sizeof r, 0)) < 0)
    if (errno != EINTR) return false;
  return n == static_cast<ssize_t>(sizeof r);
}

void Child::Reply(const Answer& a) {
  while (::send(sock_, &a, sizeof a, MSG_NOSIGNAL) < 0)
    if (errno != EINTR) return;
}

// The latest words are the ones that say what happened.
constexpr std::size_t ReportLimit = 64 * 1024;

void Child::ReadReport() {
  if (report_ < 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(report_, buffer, sizeof buffer);
    if (n > 0) {
      said_.append(buffer, static_cast<std::size_t>(n));
      if (said_.size() > ReportLimit) said_.erase(0, said_.size() - ReportLimit);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      ::close(report_);
      report_ = -1;
    }
    return;
  }
}

bool Child::Ended() {
  if (pid_ <= 0) return true;
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got != pid_) return false;
  status_ = status;
  reaped_ = true;
  return true;
}

int Child::Reap() {
  int status = 0;
  if (pid_ > 0) {
    // What the learner's code started goes with it (the group outlives its
    // leader only until here; the leader's number is not reused before it
    // is reaped).
    ::kill(-pid_, SIGKILL);
    if (reaped_) status = status_;
    else
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
  }
  pid_ = -1;
  reaped_ = false;
  if (sock_ >= 0) ::close(sock_);
  sock_ = -1;
  // What it wrote before it ended; whatever is still open belongs to
  // processes just killed.
  ReadReport();
  if (report_ >= 0) ::close(report_);
  report_ = -1;
  return status;
}

void Child::Kill() {
  if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
  Reap();
}

int ChildMain(int argc, char** argv) {
  if (argc != 3) return CannotLoad;
  const std::string library = argv[0];
  const uint64_t skip = std::strtoull(argv[1], nullptr, 10);
  // The parent gone (even killed), the child's whole group goes: nothing the
  // learner's code starts outlives the session.
  struct sigaction orphaned {};
  orphaned.sa_handler = [](int) { ::kill(0, SIGKILL); };
  ::sigaction(SIGHUP, &orphaned, nullptr);
  ::prctl(PR_SET_PDEATHSIG, SIGHUP);
  if (::getppid() != static_cast<pid_t>(std::strtol(argv[2], nullptr, 10))) ::kill(0, SIGKILL);
  for (int fd : {ChildSocket, ChildScreen}) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  vga::Screen* screen = MapScreen(ChildScreen);
  if (!screen) return CannotLoad;
  // A fault in the learner's code, from its start-up step on, is reported
  // on standard error, which is the parent's report pipe.
  vga::InstallFaultReports();
  // The program's own entries first, as the catalogue has them; the
  // learner's registers after them and is the last.
  program::StartUnits();
  // Why the library cannot be loaded is the child's report (a TMPDIR on a
  // noexec mount, a missing symbol).
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // The library's path is the build folder's, no name of the learner's.
    std::string why = ::dlerror();
    if (why.rfind(library + ": ", 0) == 0) why.erase(0, library.size() + 2);
    std::cerr << why << "\n";
    return CannotLoad;
  }
  auto* unit = reinterpret_cast<void (*)()>(::dlsym(handle, "VztLiveUnit"));
  if (!unit) {
    std::cerr << "the built code has no entry point\n";
    return CannotLoad;
  }
  // A fresh machine, as a program built alone starts, before the parent
  // hears of it.
  vga::ResetPc();
  ProxyHost proxy(ChildSocket, screen, skip);
  const vga::ScopedHost scope(&proxy);
  return vga::RunTopLevel([&] {
    const int before = shell::EntryCount();
    unit();
    if (shell::EntryCount() == before) return NoEntry;
    shell::Entry(shell::EntryCount() - 1).Proc();
    return 0;
  });
}

}  // namespace live
