// Helpers of the end-to-end tests: shell commands with a hard time limit,
// polling with a deadline, reading screenshots, and X servers.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

// How long a test waits for what must come: a window, a screen, a key's
// effect, a program's end.  Generous, so that a loaded machine running a
// sanitizer build is only slow, never a failure; a passing test waits only
// as long as the thing takes.  (A test that shows something does not happen
// waits a short, fixed time instead.)
constexpr double kPatience = 60;

// Runs a shell command, killed after limitSeconds; returns its standard output.
inline std::string Shell(const std::string& command, int limitSeconds = static_cast<int>(kPatience),
                         int* status = nullptr) {
  std::string quoted;
  for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const std::string full = "timeout -k 2 " + std::to_string(limitSeconds) + " sh -c '" + quoted + "' 2>/dev/null";
  std::string out;
  FILE* p = popen(full.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

inline bool Have(const std::string& tool) { return !Shell("command -v " + tool).empty(); }

// Polls until ready() or seconds pass.
inline bool WaitFor(const std::function<bool()>& ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

// An RGB picture read from a binary PPM.
struct Image {
  int W = 0, H = 0;
  std::vector<uint8_t> Rgb;
  uint32_t At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 3;
    return static_cast<uint32_t>(Rgb[i] << 16 | Rgb[i + 1] << 8 | Rgb[i + 2]);
  }
};

inline Image ParsePpm(const std::string& data) {
  // "P6", width, height, maxval, each after white space or a # comment.
  std::size_t i = 0;
  auto next = [&]() -> long {
    for (;;) {
      while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
      if (i < data.size() && data[i] == '#') {
        while (i < data.size() && data[i] != '\n') ++i;
        continue;
      }
      break;
    }
    long v = -1;
    if (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i]))) {
      v = 0;
      while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i]))) v = v * 10 + (data[i++] - '0');
    }
    return v;
  };
  Image img;
  if (data.compare(0, 2, "P6") != 0) return img;
  i = 2;
  const long w = next(), h = next(), maxval = next();
  ++i;  // the one white-space byte before the pixels
  if (w <= 0 || h <= 0 || maxval != 255 || data.size() < i + static_cast<std::size_t>(w * h * 3)) return img;
  img.W = static_cast<int>(w);
  img.H = static_cast<int>(h);
  img.Rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(i),
                 data.begin() + static_cast<std::ptrdiff_t>(i + static_cast<std::size_t>(w * h * 3)));
  return img;
}

// An X server of the test process's own; ctest runs every test in a process
// of its own, so every test has its own server.  Tests that share one spoil
// each other: windows overlap in screenshots, and a key whose release was
// lost (xdotool dies on the error it gets when the window it typed into has
// gone) stays down for every later test, so that the next press of that key
// is no press at all.  A private server also never resets under a client
// that is connecting (Xvfb resets when its last client leaves, and drops
// whoever arrives during the reset: the window that "never appeared").
// It lives as long as the process: SDL keeps its connection to the end.
class PrivateX {
 public:
  // Starts Xvfb and waits until it takes connections: it writes its display
  // number to the pipe only then, and picks a free number itself, so two
  // servers starting at once never race for one.
  bool Start(std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) return Fail(error, "pipe");
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      // The server goes with the test process, however that ends, and keeps
      // none of its output open.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      close(fds[0]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return Fail(error, "Xvfb could not be started");
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // A generous bound: on a loaded machine a server can take seconds.
    while (poll(&p, 1, 60000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (c != '\n' || number.empty()) return Fail(error, "Xvfb never became ready");
    Display = ":" + number;
    return true;
  }
  ~PrivateX() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  std::string Display;

 private:
  static bool Fail(std::string& error, const char* what) {
    error = what;
    return false;
  }
  pid_t pid_ = -1;
};

// Holds a shared X server (a desktop's, when there is no Xvfb) for one test.
class XLock {
 public:
  explicit XLock(const std::string& display) {
    std::string name;
    for (char c : display) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    const std::string path = "/tmp/vzt-x-" + std::to_string(getuid()) + "-" + name + ".lock";
    fd_ = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~XLock() {
    if (fd_ >= 0) close(fd_);
  }
  XLock(const XLock&) = delete;
  XLock& operator=(const XLock&) = delete;

 private:
  int fd_ = -1;
};

// A program a test starts; killed when the test ends, if it still runs.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(); }
  // Starts args[0] with args (the environment as it is), in dir when given,
  // its standard error into errFile when given.
  bool Spawn(const std::vector<std::string>& args, const std::string& dir = "", const std::string& errFile = "") {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    if (!errFile.empty())
      posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool started = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) pid_ = -1;
    return started;
  }
  // Its exit code (128 + N when signal N ended it), or -1 while it still
  // runs after seconds.
  int Wait(double seconds) {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds);
    if (!ended) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The first visible window of process pid, once there is one ("" if none
// shows within seconds).  Only once it is on the screen does the window
// take keys: before that, a key sent to it finds no one listening.
inline std::string VisibleWindowOf(pid_t pid, double seconds = kPatience) {
  std::string id;
  WaitFor(
      [&] {
        id = Shell("xdotool search --onlyvisible --pid " + std::to_string(pid) + " | head -n 1");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        return !id.empty();
      },
      seconds);
  return id;
}

// A private tmux server and a scratch directory for each test of a
// terminal suite; what the pane shows is read with capture-pane.
class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Have("tmux")) << "tmux is needed: scripts/setup --test installs it";
    static int serial = 0;
    server_ = "vzt-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    dir_ = "/tmp/" + server_;
    Shell("mkdir -p " + dir_);
  }
  void TearDown() override {
    Tmux("kill-server");
    Shell("rm -rf " + dir_);
  }
  std::string Tmux(const std::string& args) { return Shell("tmux -L " + server_ + " " + args); }
  std::string Pane(bool escapes = false) { return Tmux(std::string("capture-pane -p -J") + (escapes ? " -e" : "")); }
  bool PaneHas(const std::string& text, double seconds = kPatience) {
    return WaitFor([&] { return Pane().find(text) != std::string::npos; }, seconds);
  }

  std::string server_, dir_;
};

// Gives a window test its X server: each test process its own where Xvfb
// is installed; else the display there is, one test at a time (lock).
// Without either the test skips, except where a display was promised (CI,
// scripts/with-display): there a skip would hide a window host that was
// never tested, so it fails.  Returns false with why set when there is none.
enum class NoDisplay { Skip, Fail };
inline bool ProvideDisplay(std::unique_ptr<XLock>& lock, std::string& why, NoDisplay& then) {
  if (Have("Xvfb")) {
    static PrivateX server;
    static std::string error;
    static const bool started = server.Start(error);
    if (!started) {
      why = error;
      then = NoDisplay::Fail;
      return false;
    }
    setenv("DISPLAY", server.Display.c_str(), 1);
    return true;
  }
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    lock = std::make_unique<XLock>(display);
    return true;
  }
  const char* ci = std::getenv("CI");
  const char* promised = std::getenv("VZT_DISPLAY_PROVIDED");
  then = (ci && std::string(ci) == "true") || (promised && *promised) ? NoDisplay::Fail : NoDisplay::Skip;
  why = then == NoDisplay::Fail ? "no X server (neither Xvfb nor DISPLAY): the window host is not "
                                  "tested, yet this run was to have a display"
                                : "no X server (neither Xvfb nor DISPLAY): the window host is not tested";
  return false;
}

// A test of the window in a real X server: the display, the program under
// test as a child, and screenshots of its windows.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Have("xdotool") && Have("xwd") && Have("convert"))
        << "xdotool, xwd and convert are needed: scripts/setup --test installs them";
    std::string why;
    NoDisplay then;
    if (ProvideDisplay(lock_, why, then)) return;
    if (then == NoDisplay::Fail) FAIL() << why;
    GTEST_SKIP() << why;
  }

  // Starts vzt with args; its standard error goes to errFile when given.
  void Spawn(const std::vector<std::string>& args, const std::string& errFile = "") {
    ASSERT_TRUE(child_.Spawn(args, "", errFile));
  }
  int WaitChild(double seconds) { return child_.Wait(seconds); }
  static std::string WindowOf(pid_t pid) { return VisibleWindowOf(pid); }
  static Image Shot(const std::string& window) {
    return ParsePpm(Shell("xwd -silent -id " + window + " | convert xwd:- ppm:-"));
  }

  Child child_;
  std::unique_ptr<XLock> lock_;
};

}  // namespace e2e
