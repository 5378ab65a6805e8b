#include "live/Live.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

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

std::string Fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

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
// saves: written in place (closed after writing), renamed over the name, or
// a link made anew.  A source given through a symbolic link is watched in
// its own folder too, where the editor that opens the link saves it.
class Watch {
 public:
  bool Start(const std::string& source, std::string& error) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
      error = std::string("cannot watch for saves: ") + std::strerror(errno);
      return false;
    }
    source_ = source;
    if (!Add(FolderOf(source), NameOf(source), error) || !Add(FolderOf(source), "DEMOVGA", error)) return false;
    Follow();
    return true;
  }
  ~Watch() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Fd() const { return fd_; }
  // Why a link could not be followed (then only the link itself is watched).
  const std::string& Unfollowed() const { return unfollowed_; }
  // True when one of the watched files was saved since the last call.
  bool Saved() {
    alignas(inotify_event) char buffer[8192];
    bool saved = false;
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->len > 0)
          for (const Watched& w : watched_)
            if (w.Wd == e->wd && w.Name == e->name) saved = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    // A link made anew may point elsewhere now.
    if (saved) Follow();
    return saved;
  }

 private:
  struct Watched {
    int Wd;
    std::string Name;
  };
  bool Add(const std::string& folder, const std::string& name, std::string& error) {
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    if (wd < 0) {
      error = "cannot watch " + folder + ": " + std::strerror(errno);
      return false;
    }
    for (const Watched& w : watched_)
      if (w.Wd == wd && w.Name == name) return true;
    watched_.push_back({wd, name});
    return true;
  }
  void Follow() {
    struct stat st {};
    if (::lstat(source_.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return;
    std::error_code e;
    const std::string target = std::filesystem::canonical(source_, e).string();
    if (e) {
      unfollowed_ = source_ + " is a link that leads nowhere (" + e.message() + "): only the link is watched";
      return;
    }
    std::string error;
    unfollowed_ = Add(FolderOf(target), NameOf(target), error)
                      ? std::string()
                      : source_ + " is a link, and its target cannot be watched (" + error + "): save the link itself";
  }

  int fd_ = -1;
  std::string source_, unfollowed_;
  std::vector<Watched> watched_;
};

// An editor writes a file in a few steps; the build waits for the last.
constexpr auto SaveSettles = std::chrono::milliseconds(30);

// What the build thread hands the session: a build that ended, or one that
// could not start.
struct Built {
  BuildResult Result;
  bool BySave = false;  // false: the build of the file as live mode found it
  Clock::time_point Saved, Ended;
};

// The watch and the compiler, on a thread of their own: a save is built at
// once, whatever the session waits on (a Pause, a long Delay, the retrace).
// The session takes what was built at its next chance, a frame end as ever.
class Builds {
 public:
  using LogFn = std::function<void(const std::string&)>;
  Builds(std::string source, const std::string& work, std::string headers, LogFn log)
      : source_(std::move(source)), builder_(work, std::move(headers)), log_(std::move(log)) {}
  ~Builds() { Stop(); }

  bool Start(std::string& error) {
    if (!watch_.Start(source_, error)) return false;
    ready_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    stop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (ready_ < 0 || stop_ < 0) {
      error = std::string("cannot start live editing: ") + std::strerror(errno);
      return false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  void Stop() {
    if (thread_.joinable()) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(stop_, &one, sizeof one);
      thread_.join();
    }
    builder_.Cancel();
    for (int* fd : {&ready_, &stop_})
      if (*fd >= 0) ::close(*fd);
    ready_ = stop_ = -1;
  }
  // Readable while builds wait to be taken.
  int Fd() const { return ready_; }
  const std::string& Unfollowed() const { return watch_.Unfollowed(); }
  std::vector<Built> Take() {
    uint64_t n;
    [[maybe_unused]] const ssize_t got = ::read(ready_, &n, sizeof n);
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(done_, {});
  }

 private:
  void Post(Built b) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_.push_back(std::move(b));
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(ready_, &one, sizeof one);
  }
  void Build(bool bySave, Clock::time_point saved) {
    bySave_ = bySave;
    saved_ = saved;
    Built failed;
    if (!builder_.Start(source_, failed.Result)) {
      failed.BySave = bySave;
      failed.Saved = saved;
      failed.Ended = Clock::now();
      Post(std::move(failed));
    }
  }
  void Run() {
    const auto started = Clock::now();
    builder_.PrepareHeaders();
    Build(false, started);
    std::optional<Clock::time_point> savedAt;
    Clock::time_point settle;
    for (;;) {
      int timeout = -1;
      if (savedAt)
        timeout = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(settle - Clock::now()).count() + 1));
      pollfd fds[3] = {{stop_, POLLIN, 0}, {watch_.Fd(), POLLIN, 0}, {builder_.Fd(), POLLIN, 0}};
      ::poll(fds, builder_.Fd() >= 0 ? 3 : 2, timeout);
      if (fds[0].revents) return;
      if ((fds[1].revents & POLLIN) && watch_.Saved()) {
        if (!savedAt) savedAt = Clock::now();
        settle = Clock::now() + SaveSettles;
      }
      if (savedAt && Clock::now() >= settle) {
        Build(true, *savedAt);
        savedAt.reset();
      }
      Built b;
      if (fds[2].revents && builder_.Poll(b.Result)) {
        // All the compiler said, as soon as it is said.
        log_(b.Result.Log);
        b.Result.Log.clear();
        b.BySave = bySave_;
        b.Saved = saved_;
        b.Ended = Clock::now();
        Post(std::move(b));
      }
    }
  }

  std::string source_;
  Watch watch_;
  Builder builder_;
  LogFn log_;
  int ready_ = -1, stop_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Built> done_;
  bool bySave_ = false;  // the running build's, on the thread
  Clock::time_point saved_;
};

// The parent's side of the machine: the child's picture made the real one.
void Mirror(const vga::Screen& s) {
  std::memcpy(vga::VgaSeg(), s.Pixels.data(), s.Pixels.size());
  vga::PortOut(0x3C8, 0);
  for (uint8_t v : s.Dac) vga::PortOut(0x3C9, v);
}

// A child that answers nothing for so long when it should end is stopped.
constexpr auto ChildGrace = std::chrono::milliseconds(300);
// Learner's code that reaches no frame end for so long is stuck.
constexpr auto Watchdog = std::chrono::seconds(2);

std::string LastLine(const std::string& text) {
  std::size_t end = text.find_last_not_of("\r\n \t");
  if (end == std::string::npos) return {};
  const std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end + 1 - (start == std::string::npos ? 0 : start + 1));
}

class Session {
 public:
  explicit Session(const LiveOptions& o) : o_(o), name_(NameOf(o.Source)) {}

  int Run(std::string& error) {
    const auto headers = DemoHeaders();
    if (!headers) {
      error = "live editing needs the demo base's headers (include/vzt beside the program, or the vzt-dev package)";
      return 1;
    }
    if (!work_.Make(error)) return 1;
    realTime_ = dynamic_cast<host::RealTimeHost*>(&vga::CurrentHost());
    hold_ = realTime_ && realTime_->OwnsTerminal() && ::isatty(STDERR_FILENO);
    builds_ = std::make_unique<Builds>(o_.Source, work_.Path(), *headers, [this](const std::string& t) { Log(t); });
    if (!builds_->Start(error)) return 1;
    if (realTime_) realTime_->NameEntry(name_);
    vga::SetVideoMode(0x13);
    editing_ = name_ + ": edit " + std::filesystem::absolute(o_.Source).string() +
               " in an editor: every save runs it again; a key ends";
    if (!builds_->Unfollowed().empty()) editing_ += " (" + builds_->Unfollowed() + ")";
    Say(editing_ + " (building it now)");
    vga::CurrentHost().Sleep(0);
    const int code = Loop();
    child_.Kill();
    builds_->Stop();
    // The compiler's words held back while the terminal showed the picture:
    // the caller writes them once the screen is back.
    {
      std::lock_guard<std::mutex> lock(logMutex_);
      if (o_.Held) *o_.Held += held_;
      else std::cerr << held_ << std::flush;
      held_.clear();
    }
    // Back to the text screen, as an effect leaves it, whatever ended it.
    if (realTime_) {
      realTime_->SetMessage("");
      realTime_->NameEntry("");
    }
    if (vga::VideoMode() != 3) vga::SetVideoMode(3);
    return code;
  }

 private:
  // Shown over the picture until replaced (the window draws it over the
  // picture, the terminal in its top rows); headless, on standard error.
  void Say(const std::string& message) {
    if (realTime_) {
      realTime_->SetMessage(message);
    } else {
      std::lock_guard<std::mutex> lock(logMutex_);
      std::cerr << "vzt: " << message << "\n" << std::flush;
    }
  }
  // All the compiler (and the learner's process) said goes to standard
  // error; where the terminal shows the picture, once it is gone.  Called
  // from the build thread too.
  void Log(const std::string& text) {
    if (text.empty()) return;
    std::lock_guard<std::mutex> lock(logMutex_);
    if (hold_) held_ += text;
    else std::cerr << text << std::flush;
  }

  void TakeBuilds() {
    for (Built& b : builds_->Take()) {
      if (!b.Result.Ok) {
        // The first error and its notes, a line each (the hosts wrap them to
        // the picture); all the compiler said is on standard error.
        std::string shown;
        for (const std::string& line : b.Result.Texts) shown += (shown.empty() ? "" : "\n") + line;
        if (shown.empty()) shown = b.Result.Error.empty() ? name_ + ": the build failed" : b.Result.Error;
        Say(shown);
        continue;
      }
      if (!next_.empty()) std::filesystem::remove(next_);
      next_ = b.Result.Library;
      nextBySave_ = b.BySave;
      saved_ = b.Saved;
      built_ = b.Ended;
      if (!child_.Running()) StartChild();
    }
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
    bySave_ = nextBySave_;
    keysGiven_ = false;
    lastReply_ = Clock::now();
  }

  // The child ended on its own.  True when live mode goes on.
  bool ChildEnded() {
    const int status = child_.Reap();
    const std::string& said = child_.Report();
    if (!said.empty()) Log(said.back() == '\n' ? said : said + "\n");
    // Its last words (a fault handler's report names the learner's line).
    std::string words = LastLine(said);
    // A run-time error's number comes after the line that says where and
    // what: both are its words.
    if (words.starts_with("Runtime error ")) {
      const std::string before = LastLine(said.substr(0, said.rfind(words)));
      if (!before.empty()) words = before + ": " + words;
    }
    const std::string again = "; save to run it again";
    // A report that names the learner's file and line says whose it is.
    const std::string named = words.starts_with(name_ + ":") ? words : name_ + ": " + words;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      // A key ended the effect: live mode ends with it.  On its own, the
      // learner's loop ended: the picture stays for the next save.
      if (keysGiven_) return false;
      Say(name_ + " ended at frame " + std::to_string(frames_) + " \u2014 save to run it again");
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == CannotLoad) {
      Say(name_ + ": the new code could not be loaded" + (words.empty() ? "" : " (" + words + ")") + again);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == NoEntry) {
      Say(name_ + ": its start-up step registers no effect" + again);
    } else if (WIFEXITED(status)) {
      Say((words.empty() ? name_ + ": Runtime error " + std::to_string(WEXITSTATUS(status)) : named) + again);
    } else if (WIFSIGNALED(status)) {
      // A fault handler's report (the learner's file and line) is the
      // child's last words; without one, the signal says what happened.
      const std::string signal = ::strsignal(WTERMSIG(status));
      Say((words.empty() ? name_ + ": the effect crashed (" + signal + ")" : named) + again);
    }
    return true;
  }

  // The keys the real host took, for the child's queue.
  void GiveKeys(Answer& a) {
    uint16_t code;
    while (a.Keys < a.Key.size() && vga::PollKey(code)) a.Key[a.Keys++] = code;
    if (a.Keys > 0) keysGiven_ = true;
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
        // The text screen of an effect that ended is not shown: its last
        // picture stays for the next save.
        if (child_.Screen().Graphics()) {
          vga::SetVideoMode(vga::GraphicsMode);
          Mirror(child_.Screen());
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
          const std::string timing =
              "build " + Fixed(Seconds(built_ - saved_)) + " s, first frame " + Fixed(Seconds(shown - built_)) + " s";
          if (bySave_) {
            const std::string text =
                name_ + ": reloaded " + Fixed(Seconds(shown - saved_)) + " s after the save (" + timing + ")";
            Say(text);
            if (realTime_) Log("vzt: " + text + "\n");
          } else {
            // Until the first save the overlay keeps naming the file to edit.
            if (realTime_) Say(editing_);
            Log("vzt: " + name_ + ": running (" + timing + ")\n");
          }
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
      case Call::Alive:
        break;
    }
    GiveKeys(a);
    child_.Reply(a);
    lastReply_ = Clock::now();
    return true;
  }

  // The child runs.  False when live mode ends.
  bool Running() {
    pollfd fds[3] = {{child_.Fd(), POLLIN, 0}, {builds_->Fd(), POLLIN, 0}, {child_.ReportFd(), POLLIN, 0}};
    ::poll(fds, child_.ReportFd() >= 0 ? 3 : 2, realTime_ ? 20 : 100);
    if (fds[2].revents) child_.ReadReport();
    if (fds[1].revents) TakeBuilds();
    if (!child_.Running()) return true;
    if (fds[0].revents) return Serve() || ChildEnded();
    // Its socket may stay open in a process the learner's code started.
    if (child_.Ended()) return ChildEnded();
    // The child is busy: the window stays alive, the front panel answers.
    if (realTime_) {
      const auto before = Clock::now();
      realTime_->WaitInput(0);
      // Time the machine was held (a pause) is not the child's.
      const auto held = Clock::now() - before;
      if (held > std::chrono::milliseconds(50)) lastReply_ += held;
    }
    const auto busy = Clock::now() - lastReply_;
    // A key or a new build that waits too long for it ends it.
    if ((vga::KeysWaiting() > 0 || vga::QuitRequested()) && busy > ChildGrace) {
      child_.Kill();
      return false;
    }
    if (!next_.empty() && busy > ChildGrace) {
      child_.Kill();
      StartChild();
      return true;
    }
    if (busy > Watchdog) {
      // Stuck: ended (a stopped process would hold its memory and its
      // processes for nothing; the next save starts over anyway).
      child_.Kill();
      Say(name_ + ": no frame for 2 s (a loop that never asks for a key?); it was stopped, save to run it again");
    }
    return true;
  }

  // Nothing runs (before the first build, after a failed one, a crash, an
  // ended effect): the last picture stays, and a key ends live mode.
  bool Idle() {
    if (realTime_) {
      realTime_->WaitInput(50);
      TakeBuilds();
    } else {
      pollfd fd{builds_->Fd(), POLLIN, 0};
      if (::poll(&fd, 1, 200) > 0) TakeBuilds();
    }
    uint16_t code;
    return !vga::PollKey(code);
  }

  int Loop() {
    for (;;) {
      if (vga::QuitRequested()) return 0;
      if (!(child_.Running() ? Running() : Idle())) return 0;
    }
  }

  LiveOptions o_;
  std::string name_, editing_;
  WorkFolder work_;
  std::unique_ptr<Builds> builds_;
  Child child_;
  host::RealTimeHost* realTime_ = nullptr;
  std::string current_, next_;  // the running library, the one that waits
  bool nextBySave_ = false, bySave_ = false;
  uint64_t frames_ = 0;  // frame ends since the entry set its mode
  uint64_t skip_ = 0;    // the frames the starting child runs headless
  bool firstFrame_ = false;
  bool keysGiven_ = false;  // the running child was handed a key
  Clock::time_point saved_, built_, lastReply_;
  bool hold_ = false;  // the compiler's words wait for the screen's end
  std::mutex logMutex_;
  std::string held_;
};

}  // namespace

int RunLive(const LiveOptions& o, std::string& error) {
  Session session(o);
  return session.Run(error);
}

}  // namespace live
