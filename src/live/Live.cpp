#include "live/Live.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "host/RealTimeHost.h"
#include "live/LiveBuild.h"
#include "live/LiveChild.h"
#include "vga/Adapter.h"
#include "vga/Keyboard.h"
#include "vga/Machine.h"

namespace live {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The scratch folder of one session, gone when the session ends.
class WorkFolder {
 public:
  bool Make(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vzt-live-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      error = "cannot make a build folder in " + FolderOf(pattern) + ": " + std::strerror(errno);
      return false;
    }
    path_ = pattern;
    return true;
  }
  ~WorkFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Saves of the source and of a DEMOVGA beside it, whichever way an editor
// saves: written in place (closed after writing) or renamed over the name.
class Watch {
 public:
  bool Start(const std::string& source, std::string& error) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || ::inotify_add_watch(fd_, FolderOf(source).c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
      error = "cannot watch " + FolderOf(source) + ": " + std::strerror(errno);
      return false;
    }
    name_ = NameOf(source);
    return true;
  }
  ~Watch() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Fd() const { return fd_; }
  // True when one of the watched files was saved since the last call.
  bool Saved() {
    alignas(inotify_event) char buffer[8192];
    bool saved = false;
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->len > 0 && (name_ == e->name || std::strcmp(e->name, "DEMOVGA") == 0)) saved = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return saved;
  }

 private:
  int fd_ = -1;
  std::string name_;
};

// The parent's side of the machine: the child's picture made the real one.
void Mirror(const vga::Screen& s) {
  std::memcpy(vga::VgaSeg(), s.Pixels.data(), s.Pixels.size());
  vga::PortOut(0x3C8, 0);
  for (uint8_t v : s.Dac) vga::PortOut(0x3C9, v);
}

// An editor writes a file in a few steps; the build waits for the last.
constexpr auto SaveSettles = std::chrono::milliseconds(30);
// A child that answers nothing for so long when it should end is stopped.
constexpr auto ChildGrace = std::chrono::milliseconds(300);

class Session {
 public:
  explicit Session(const LiveOptions& o) : o_(o), name_(NameOf(o.Source)) {}

  int Run(std::string& error) {
    const auto headers = DemoHeaders();
    if (!headers) {
      error = "live editing needs the demo base's headers (include/vzt beside the program, or the vzt-dev package)";
      return 1;
    }
    if (!work_.Make(error) || !watch_.Start(o_.Source, error)) return 1;
    builder_ = std::make_unique<Builder>(work_.Path(), *headers);
    realTime_ = dynamic_cast<host::RealTimeHost*>(&vga::CurrentHost());
    vga::SetVideoMode(0x13);
    Say(name_ + ": edit " + std::filesystem::absolute(o_.Source).string() +
        " in an editor: every save runs it again; a key ends (building it now)");
    vga::CurrentHost().Sleep(0);
    builder_->PrepareHeaders();
    StartBuild(Clock::now());
    const int code = Loop();
    FlushLog();
    // Back to the text screen, as an effect leaves it, whatever ended it.
    if (realTime_) realTime_->SetMessage("");
    if (vga::VideoMode() != 3) vga::SetVideoMode(3);
    return code;
  }

 private:
  // Shown over the picture until replaced (the window's title, the
  // terminal's top rows); headless, on standard error.
  void Say(const std::string& message) {
    if (realTime_)
      realTime_->SetMessage(message);
    else
      std::cerr << "vzt: " << message << "\n";
  }
  // All the compiler said goes to standard error; where the terminal shows
  // the picture, at the end, so that it does not break into it.
  void Log(const std::string& text) {
    if (text.empty()) return;
    if (realTime_ && realTime_->OwnsTerminal() && ::isatty(STDERR_FILENO))
      deferred_ += text;
    else
      std::cerr << text << std::flush;
  }
  void FlushLog() {
    if (o_.Held)
      *o_.Held += deferred_;
    else if (!deferred_.empty())
      std::cerr << deferred_ << std::flush;
    deferred_.clear();
  }

  void StartBuild(Clock::time_point saved) {
    saved_ = saved;
    BuildResult failed;
    if (!builder_->Start(o_.Source, failed)) Say(failed.Error + " (save again to retry)");
  }

  void BuildEnded(const BuildResult& r) {
    Log(r.Log);
    if (!r.Ok) {
      Say(r.Error.empty() ? name_ + ": the build failed" : r.Error);
      std::cerr << std::flush;
      return;
    }
    built_ = Clock::now();
    if (!next_.empty()) std::filesystem::remove(next_);
    next_ = r.Library;
    if (!child_.Running()) StartChild();
  }

  void StartChild() {
    std::string error;
    skip_ = o_.KeepFrame ? frames_ : 0;
    if (!Child::Start(next_, skip_, child_, error)) {
      Say(error);
      return;
    }
    if (!current_.empty()) std::filesystem::remove(current_);
    current_ = next_;
    next_.clear();
    firstFrame_ = true;
  }

  // The child ended on its own: a key ended the effect, or it failed.
  bool ChildEnded() {
    const int status = child_.Reap();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFEXITED(status) && WEXITSTATUS(status) == CannotLoad)
      Say(name_ + ": the new code could not be loaded; save to try again");
    else if (WIFEXITED(status) && WEXITSTATUS(status) == NoEntry)
      Say(name_ + ": its start-up step registers no effect; save to try again");
    else if (WIFEXITED(status))
      Say(name_ + ": Runtime error " + std::to_string(WEXITSTATUS(status)) + "; save to try again");
    else if (WIFSIGNALED(status))
      Say(name_ + ": the effect crashed (" + ::strsignal(WTERMSIG(status)) + "); save to try again");
    return false;
  }

  // The keys the real host took, for the child's queue.
  void GiveKeys(Answer& a) {
    uint16_t code;
    while (a.Keys < a.Key.size() && vga::PollKey(code)) a.Key[a.Keys++] = code;
    if (vga::QuitRequested()) a.Quit = 1;
  }

  // One call of the child, answered from the real host.  False when the
  // child is gone.
  bool Serve() {
    Request r{};
    if (!child_.Receive(r)) return false;
    Answer a;
    if (!next_.empty()) {
      // A new build waits: this one ends here, at a call of the machine.
      a.Quit = 1;
      child_.Reply(a);
      child_.Kill();
      StartChild();
      return true;
    }
    vga::Host& host = vga::CurrentHost();
    switch (r.What) {
      case Call::ModeChanged:
        vga::SetVideoMode(child_.Screen().Mode);
        Mirror(child_.Screen());
        if (child_.Screen().Graphics()) {
          // A child that ran to a frame headless goes on from there.
          frames_ = skip_;
          skip_ = 0;
          if (realTime_ && frames_ > 0) realTime_->ContinueFrom(frames_);
        }
        break;
      case Call::FrameEnd:
        Mirror(child_.Screen());
        host.FrameEnd();
        ++frames_;
        if (firstFrame_) {
          firstFrame_ = false;
          const auto shown = Clock::now();
          char text[160];
          std::snprintf(text, sizeof text, "%s: reloaded %.2f s after the save (build %.2f s, first frame %.2f s)",
                        name_.c_str(), Seconds(shown - saved_), Seconds(built_ - saved_), Seconds(shown - built_));
          Say(text);
          if (realTime_) Log(std::string("vzt: ") + text + "\n");
        }
        break;
      case Call::Sleep:
        Mirror(child_.Screen());
        host.Sleep(r.Arg);
        break;
      case Call::Retrace:
        a.Retrace = host.Retrace() ? 1 : 0;
        break;
      case Call::Now:
        a.Time = host.Now();
        break;
    }
    GiveKeys(a);
    child_.Reply(a);
    return true;
  }

  int Loop() {
    std::optional<Clock::time_point> savedAt;
    for (;;) {
      if (vga::QuitRequested()) return 0;
      pollfd fds[3] = {{watch_.Fd(), POLLIN, 0}, {builder_->Fd(), POLLIN, 0}, {child_.Fd(), POLLIN, 0}};
      const bool running = child_.Running();
      ::poll(fds, 3, running ? 20 : 0);
      if ((fds[0].revents & POLLIN) && watch_.Saved()) {
        if (!savedAt) savedAt = Clock::now();
        settle_ = Clock::now() + SaveSettles;
      }
      if (savedAt && Clock::now() >= settle_) {
        StartBuild(*savedAt);
        savedAt.reset();
      }
      BuildResult r;
      if (fds[1].revents && builder_->Poll(r)) BuildEnded(r);
      if (running && fds[2].revents) {
        if (!Serve() && ChildEnded()) return 0;
        continue;
      }
      if (running) {
        // The child is busy: the window stays alive, and a key or a new
        // build that waits too long for it ends it.
        vga::CurrentHost().Sleep(0);
        if ((vga::KeysWaiting() > 0 || !next_.empty()) && Clock::now() - lastCall_ > ChildGrace) {
          child_.Kill();
          if (next_.empty()) return 0;
          StartChild();
        }
        continue;
      }
      lastCall_ = Clock::now();
      // Nothing runs (a failed first build, a crash): the last picture
      // stays, and a key ends live mode.
      vga::CurrentHost().Sleep(20);
      uint16_t code;
      if (vga::PollKey(code)) return 0;
    }
  }

  LiveOptions o_;
  std::string name_;
  WorkFolder work_;
  Watch watch_;
  std::unique_ptr<Builder> builder_;
  Child child_;
  host::RealTimeHost* realTime_ = nullptr;
  std::string current_, next_;  // the running library, the one that waits
  uint64_t frames_ = 0;         // frame ends since the entry set its mode
  uint64_t skip_ = 0;           // the frames the starting child runs headless
  bool firstFrame_ = false;
  Clock::time_point saved_, built_, settle_, lastCall_;
  std::string deferred_;
};

}  // namespace

int RunLive(const LiveOptions& o, std::string& error) {
  Session session(o);
  return session.Run(error);
}

}  // namespace live
