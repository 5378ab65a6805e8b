#include "live/LiveChild.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "host/Headless.h"
#include "program/Program.h"
#include "shell/EffectCatalog.h"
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
    if (what != Call::Retrace && what != Call::Now) vga::TakeScreen(*screen_);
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
  if (child.screen_) ::munmap(child.screen_, sizeof(vga::Screen));
  child.screen_ = MapScreen(mem);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Standard error too: a run-time error's words would land in the middle
  // of a terminal's picture; its exit code tells the parent all of it.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], ChildSocket);
  posix_spawn_file_actions_adddup2(&actions, mem, ChildScreen);
  const std::string skipText = std::to_string(skip);
  std::vector<char*> argv = {const_cast<char*>("vzt"), const_cast<char*>("--live-child"),
                             const_cast<char*>(library.c_str()), const_cast<char*>(skipText.c_str()), nullptr};
  pid_t pid = -1;
  const int e = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  ::close(mem);
  if (e != 0 || !child.screen_) {
    error = std::string("cannot start the effect: ") + std::strerror(e ? e : errno);
    ::close(fds[0]);
    return false;
  }
  child.pid_ = pid;
  child.sock_ = fds[0];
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

int Child::Reap() {
  int status = 0;
  if (pid_ > 0)
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  pid_ = -1;
  if (sock_ >= 0) ::close(sock_);
  sock_ = -1;
  return status;
}

void Child::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  Reap();
}

int ChildMain(int argc, char** argv) {
  if (argc != 2) return CannotLoad;
  const std::string library = argv[0];
  const uint64_t skip = std::strtoull(argv[1], nullptr, 10);
  vga::Screen* screen = MapScreen(ChildScreen);
  if (!screen) return CannotLoad;
  // The program's own entries first, as the catalogue has them; the
  // learner's registers after them and is the last.
  program::StartUnits();
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return CannotLoad;
  auto* unit = reinterpret_cast<void (*)()>(::dlsym(handle, "VztLiveUnit"));
  if (!unit) return CannotLoad;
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
