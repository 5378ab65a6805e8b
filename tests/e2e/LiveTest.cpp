// Live editing as a learner's mistakes and a hostile user's attacks meet
// it: real sessions (vzt --live, headless and in a terminal under tmux) on
// FIRE as --save writes it, edited by renames as editors save.  Whatever the
// edit does, the session stays up, says what happened, keeps nothing of the
// learner's running, and the next good save runs again.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "EndToEnd.h"
#include "cli/Decode.h"
#include "vga/Fonts.h"

namespace {

namespace fs = std::filesystem;

using Edits = std::vector<std::pair<std::string, std::string>>;

std::string ReadAll(const std::string& path) { return decode::ReadFile(path); }

// A file of /proc, which may go while it is read (the process ended).
std::string ReadProc(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class Live : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vzt-livetest-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tmp");
    e2e::Shell(std::string(VZT_BINARY) + " --save FIRE " + dir_.string());
    orig_ = ReadAll(Path("FIRE"));
    ASSERT_FALSE(orig_.empty()) << "--save FIRE wrote nothing";
    // Every build folder of the session under the test's own folder.
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
  }
  void TearDown() override {
    child_.Kill();
    unsetenv("TMPDIR");
    // A session ended with the test may still be removing its own folder.
    std::error_code e;
    e2e::WaitFor([&] { return fs::remove_all(dir_, e) != static_cast<std::uintmax_t>(-1) && !fs::exists(dir_); }, 10);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // FIRE with each text replaced once, as a learner edits it.
  std::string Edited(const Edits& edits) {
    std::string text = orig_;
    for (const auto& [from, to] : edits) {
      const auto at = text.find(from);
      EXPECT_NE(at, std::string::npos) << "FIRE has no " << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
  }
  // Saved as vim and Emacs save: written beside, renamed over.
  void Save(const std::string& text, const std::string& name = "FIRE") {
    WriteAll(Path(name + ".new"), text);
    fs::rename(Path(name + ".new"), Path(name));
  }

  void StartHeadless(const std::string& source = "FIRE") {
    ASSERT_TRUE(child_.Spawn({VZT_BINARY, "--live", source, "--headless"}, dir_.string(), Path("err")));
    ASSERT_TRUE(WaitSaid("running (", 1)) << Said();
  }
  std::string Said() { return ReadAll(Path("err")); }
  // Waits until standard error holds what at least n times.
  bool WaitSaid(const std::string& what, int n, double seconds = e2e::kPatience) {
    return e2e::WaitFor([&] { return CountOf(Said(), what) >= n; }, seconds);
  }
  // The processes of this session's learner's code: the child and whatever
  // it started (their command lines name a library in the build folder).
  std::vector<pid_t> LearnersProcesses() {
    std::vector<pid_t> found;
    const std::string mark = (dir_ / "tmp").string();
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator("/proc", ignored)) {
      const std::string name = e.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string cmd = ReadProc(e.path().string() + "/cmdline");
      const std::string stat = ReadProc(e.path().string() + "/stat");
      const auto close = stat.rfind(')');
      const bool zombie = close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z';
      if (!zombie && cmd.find("--live-child") != std::string::npos && cmd.find(mark) != std::string::npos)
        found.push_back(std::stoi(name));
    }
    return found;
  }
  bool NoLearnersProcesses(double seconds) {
    return e2e::WaitFor([&] { return LearnersProcesses().empty(); }, seconds);
  }

  fs::path dir_;
  std::string orig_;
  e2e::Child child_;
};

// --- The learner's mistakes, one session through them all.

struct Mistake {
  const char* What;
  Edits Edit;
  const char* Says;  // @: the line of the source's InitVGA(), where the crashes are put
};

const std::vector<Mistake>& Mistakes() {
  static const std::vector<Mistake> m = {
      {"the loop ends after 100 frames",
       {{"void RunFire() {", "int Frames = 0;\r\nvoid RunFire() {"},
        {"} while (!KeyPressed());", "} while (!KeyPressed() && ++Frames < 100);"},
        {"  ReadKey();", ""}},
       "FIRE ended at frame 100"},
      {"a loop in the set-up that never reaches a frame end",
       {{"InitVGA();", "InitVGA(); for (;;);"}},
       "no frame for 2 s"},
      {"a frame that never ends",
       {{"AddSparks();", "AddSparks(); { static int n = 0; if (++n > 50) for (;;); }"}},
       "no frame for 2 s"},
      {"a write far outside memory",
       {{"InitVGA();", "InitVGA(); *reinterpret_cast<volatile int*>(uintptr_t{16}) = 1;"}},
       "FIRE:@: segmentation fault: write at address 16, near a null pointer (in RunFire)"},
      {"a division by zero",
       {{"InitVGA();", "InitVGA(); { volatile int z = 0; Virt[0] = static_cast<uint8_t>(1000 / z); }"}},
       "FIRE:@: division by zero (in RunFire)"},
      {"an abort", {{"InitVGA();", "InitVGA(); std::abort();"}}, "FIRE:@: abort"},
      {"the heap used up", {{"InitVGA();", "InitVGA(); for (;;) GetMem(65000);"}}, "Runtime error 203"},
      {"a write past the end of Virt",
       {{"InitVGA();", "InitVGA(); Virt[70000] = 1;"}},
       "FIRE:@: write at byte 70,000 of Virt, which has 65,536 bytes (in RunFire)"},
      {"a block freed twice",
       {{"InitVGA();", "InitVGA(); { void* p = GetMem(16); FreeMem(p, 16); FreeMem(p, 16); }"}},
       "FIRE:@: FreeMem of the block from FIRE:@ (16 bytes), freed already at FIRE:@ (in RunFire): Runtime error 204"},
      {"a function declared and nowhere defined",
       {{"// FIRE", "extern \"C\" void VztNowhere();\r\n// FIRE"}, {"InitVGA();", "InitVGA(); VztNowhere();"}},
       "could not be loaded ("},
  };
  return m;
}

TEST_F(Live, EveryMistakeIsReportedNothingOfItRunsOnAndTheNextSaveRunsAgain) {
  // In a sanitizer build the sanitizer would take the learner's faults
  // before they reach the session as the signals they are.
  const char* asan = std::getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":handle_segv=0:handle_sigfpe=0").c_str(), 1);
  StartHeadless();
  for (const Mistake& m : Mistakes()) {
    SCOPED_TRACE(m.What);
    std::string says = m.Says;
    const std::string line =
        std::to_string(1 + std::count(orig_.begin(), orig_.begin() + orig_.find("InitVGA();"), '\n'));
    for (auto at = says.find('@'); at != std::string::npos; at = says.find('@')) says.replace(at, 1, line);
    const int before = CountOf(Said(), says);
    Save(Edited(m.Edit));
    EXPECT_TRUE(WaitSaid(says, before + 1)) << "not reported; standard error:\n" << Said();
    // Stuck or ended, the learner's process uses no processor any more.
    EXPECT_TRUE(NoLearnersProcesses(e2e::kPatience)) << "the learner's code still runs";
    EXPECT_EQ(child_.Wait(0), -1) << "the mistake ended live mode";
    const int reloads = CountOf(Said(), "reloaded");
    Save(orig_);
    EXPECT_TRUE(WaitSaid("reloaded", reloads + 1)) << "a good save did not run again:\n" << Said();
  }
}

// --- Ends of the session, and what they leave.

TEST_F(Live, EveryQuitSignalEndsTheSessionAndRemovesItsBuildFolder) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    for (const auto& e : fs::directory_iterator(dir_ / "tmp")) fs::remove_all(e.path());
    StartHeadless();
    kill(child_.Pid(), sig);
    EXPECT_EQ(child_.Wait(e2e::kPatience), 128 + sig);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "the build folder was left";
    EXPECT_TRUE(NoLearnersProcesses(e2e::kPatience));
  }
}

// The learner's fork() lives only as long as the code that made it; a
// session killed outright takes its child along.
TEST_F(Live, NothingTheLearnersCodeStartsOutlivesTheSession) {
  StartHeadless();
  const int reloads = CountOf(Said(), "reloaded");
  Save("#include <unistd.h>\r\n" + Edited({{"InitVGA();", "InitVGA(); if (fork() == 0) for (;;) pause();"}}));
  ASSERT_TRUE(WaitSaid("reloaded", reloads + 1)) << Said();
  ASSERT_TRUE(e2e::WaitFor([&] { return LearnersProcesses().size() >= 2; }, e2e::kPatience))
      << "the forked process never showed";
  Save(orig_);
  ASSERT_TRUE(WaitSaid("reloaded", reloads + 2)) << Said();
  EXPECT_TRUE(e2e::WaitFor([&] { return LearnersProcesses().size() == 1; }, e2e::kPatience))
      << "the fork of the replaced code outlived it";

  kill(child_.Pid(), SIGKILL);
  child_.Wait(e2e::kPatience);
  EXPECT_TRUE(NoLearnersProcesses(e2e::kPatience)) << "the child outlived the killed session";
}

// --- What is read as the source.

// Swapped in for the source during a session, none of these freezes it or
// fills its memory: each gets a message, and a good save runs again.
TEST_F(Live, ASourceSwappedForNoFileGetsAMessageAndTheSessionGoesOn) {
  struct Attack {
    const char* What;
    std::function<void(const std::string&)> Make;
    const char* Says;
  };
  const std::vector<Attack> attacks = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "FIRE: a FIFO"},
      {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
       "FIRE: a character device"},
      {"a sparse 3 GB file",
       [](const std::string& p) {
         const int fd = open(p.c_str(), O_WRONLY | O_CREAT, 0600);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);
         close(fd);
       },
       "read up to 4 MB"},
  };
  StartHeadless();
  for (const Attack& a : attacks) {
    SCOPED_TRACE(a.What);
    const int before = CountOf(Said(), a.Says);
    a.Make(Path("FIRE.new"));
    fs::rename(Path("FIRE.new"), Path("FIRE"));
    EXPECT_TRUE(WaitSaid(a.Says, before + 1)) << Said();
    const int reloads = CountOf(Said(), "reloaded");
    Save(orig_);
    EXPECT_TRUE(WaitSaid("reloaded", reloads + 1)) << "the session did not go on:\n" << Said();
  }
}

// Named on the command line, what cannot be a source is refused at once,
// before any window or build: bad input, with what to do.
TEST_F(Live, WhatCannotBeASourceIsRefusedWithAMessage) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero").c_str()), 0);
  const struct {
    const char* Name;
    const char* Says;
  } cases[] = {
      {"pipe", "pipe: a FIFO, not a source file"},
      {"zero", "zero: a character device"},
      {"/etc", "/etc: a directory"},
      {"nosuch", "nosuch: No such file or directory"},
      // A catalogue entry's name where no such file is: the one command
      // that saves it.
      {"rain", "'vzt --save RAIN' saves its source here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    e2e::Child run;
    ASSERT_TRUE(run.Spawn({VZT_BINARY, "--live", c.Name, "--headless"}, dir_.string(), Path("refused")));
    EXPECT_EQ(run.Wait(e2e::kPatience), 2);
    EXPECT_NE(ReadAll(Path("refused")).find(c.Says), std::string::npos) << ReadAll(Path("refused"));
  }
  EXPECT_FALSE(fs::exists(Path("RAIN"))) << "a name that is no file was saved all the same";
}

// An editor that opens a link saves its target: the session watches there.
TEST_F(Live, ASourceGivenThroughALinkReloadsWhenItsTargetIsSaved) {
  fs::create_directories(dir_ / "real");
  fs::rename(Path("FIRE"), Path("real/FIRE"));
  fs::create_symlink("real/FIRE", Path("FIRE"));
  StartHeadless();
  Save(Edited({{"SetPal(", "SetPal(255 - "}}), "real/FIRE");
  EXPECT_TRUE(WaitSaid("reloaded", 1)) << "a save of the link's target was not seen:\n" << Said();
}

// A name as long as a file's name may be is never cut from a message.
TEST_F(Live, ALongNameIsNeverCutFromAMessage) {
  const std::string name(250, 'L');
  Save(orig_, name);
  StartHeadless(name);
  Save(Edited({{"SetPal(", "SetPal(255 - "}}), name);
  ASSERT_TRUE(WaitSaid("reloaded", 1)) << Said();
  const std::string said = Said();
  const auto at = said.find(name + ": reloaded ");
  ASSERT_NE(at, std::string::npos) << said;
  const std::string line = said.substr(at, said.find('\n', at) - at);
  EXPECT_EQ(line.substr(line.size() - 2), "s)") << "cut: " << line;
}

// --- In a terminal, where the picture and the words share the screen.

class LiveTerminal : public Live {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::Have("tmux")) << "tmux is needed: scripts/setup --test installs it";
    ASSERT_TRUE(decode::HavePil()) << "Python's PIL is needed: scripts/setup --test installs python3-pil";
    Live::SetUp();
    server_ = "vzt-livetest-" + std::to_string(getpid());
  }
  void TearDown() override {
    Tmux("kill-server");
    Live::TearDown();
  }
  std::string Tmux(const std::string& args) { return e2e::Shell("tmux -L " + server_ + " " + args); }
  std::string Screen() { return Tmux("capture-pane -p -t live"); }
  bool Shows(const std::string& what, double seconds = e2e::kPatience) {
    return e2e::WaitFor([&] { return Screen().find(what) != std::string::npos; }, seconds);
  }
  // The top rows: the overlay's, up to the first that is not.
  std::string TopRows(std::size_t rows) {
    const std::string pane = Screen();
    std::size_t end = 0;
    for (std::size_t i = 0; i < rows && end != std::string::npos; ++i) end = pane.find('\n', end + (i ? 1 : 0));
    return pane.substr(0, end);
  }
  // vzt --live FIRE in the pane; its standard error is the terminal itself.
  void Start() {
    Tmux("-f /dev/null new-session -d -s live -x 100 -y 40 \"cd " + dir_.string() + " && TMPDIR=" +
         (dir_ / "tmp").string() + " " VZT_BINARY " --live FIRE --terminal; echo exit=\\$?; sleep 600\"");
    ASSERT_TRUE(Shows("a key ends")) << Screen();
  }
  std::string server_;
};

// A run-time error's words are the child's report: they reach the overlay,
// never the picture.  A compile error is drawn there whole, in plain
// quotes, and all the compiler said is on the screen once it is the
// terminal's again.
TEST_F(LiveTerminal, ErrorsAreShownInTheOverlayAndTheCompilersWordsComeAfterTheEnd) {
  Start();
  // The error a few frames in, when the picture fills the screen.
  Save(Edited({{"AddSparks();", "AddSparks(); { static int n = 0; if (++n > 20) for (;;) GetMem(65000); }"}}));
  // Where and what (the learner's line), then the error's number, wrapped.
  ASSERT_TRUE(Shows("GetMem of 65,000 bytes")) << Screen();
  EXPECT_NE(TopRows(2).find(" FIRE:"), std::string::npos) << Screen();
  EXPECT_NE(TopRows(2).find("error 203; save to run it again"), std::string::npos) << Screen();
  sleep(1);
  // Words written into the picture are drawn over at once in part: the
  // end of them is what stays.
  EXPECT_EQ(CountOf(Screen(), "error 203"), 1) << "the words reached the picture:\n" << Screen();

  const std::string entry = "void UnitFIRE() {";
  Save(Edited({{entry, "oops " + entry}}));
  ASSERT_TRUE(Shows("does not name a type")) << Screen();
  EXPECT_NE(TopRows(3).find("'oops' does not name a type"), std::string::npos) << Screen();
  Tmux("send-keys -t live Escape");
  ASSERT_TRUE(Shows("exit=0")) << Screen();
  EXPECT_TRUE(Shows("error: \u2018oops\u2019 does not name a type", 5))
      << "the compiler's output is not there after the end:\n"
      << Screen();
}

// An effect whose loop ends leaves its last picture and live mode; a key
// still ends live mode.
TEST_F(LiveTerminal, AnEffectThatEndsLeavesItsLastPicture) {
  Start();
  Save(Edited(Mistakes().front().Edit));
  ASSERT_TRUE(Shows("FIRE ended at frame 100")) << Screen();
  sleep(1);
  EXPECT_NE(Screen().find("\u2580"), std::string::npos) << "the picture is gone:\n" << Screen();
  EXPECT_EQ(Screen().find("exit="), std::string::npos) << "live mode ended";
  Tmux("send-keys -t live Escape");
  EXPECT_TRUE(Shows("exit=0")) << Screen();
}

// F4 in the catalogue's source window: the overlay names the entry, and the
// file to edit stays named while the effect runs, until a save.
TEST_F(LiveTerminal, FromTheCatalogueTheOverlayNamesTheEntryAndTheFileToEdit) {
  Tmux("-f /dev/null new-session -d -s live -x 100 -y 40 \"cd " + dir_.string() +
       " && TMPDIR=" + (dir_ / "tmp").string() + " " VZT_BINARY " --terminal; sleep 600\"");
  ASSERT_TRUE(Shows("Alt-X")) << Screen();
  Tmux("send-keys -t live Enter");
  ASSERT_TRUE(Shows("\u0422\u0430\u0431\u043b\u0438\u0447\u043a\u0438")) << Screen();  // the groups
  Tmux("send-keys -t live Enter");
  ASSERT_TRUE(Shows("\u0421\u043f\u0438\u0441\u043e\u043a \u044d\u0444\u0444\u0435\u043a\u0442\u043e\u0432"))
      << Screen();
  Tmux("send-keys -t live Down Tab Tab Enter");  // FIRE's source
  ASSERT_TRUE(Shows("// FIRE")) << Screen();
  Tmux("send-keys -t live F4");
  ASSERT_TRUE(Shows("a key ends")) << Screen();
  // Running: the picture is there.
  ASSERT_TRUE(Shows("\u2580")) << Screen();
  sleep(1);
  EXPECT_NE(TopRows(3).find("FIRE: edit " + dir_.string() + "/FIRE"), std::string::npos)
      << "the file to edit is no longer named:\n"
      << TopRows(3);
  Tmux("send-keys -t live M-o");
  EXPECT_TRUE(e2e::WaitFor([&] { return TopRows(1).find(" FIRE  frame ") == 0; }, e2e::kPatience)) << TopRows(3);
}

// Randomize reads the time of day of the machine the picture is on, as
// the catalogue's own effects do there.
TEST_F(LiveTerminal, RandomizeReadsTheRealTimeOfDay) {
  Start();
  // The hour and the minute Randomize read (the seed's low word), drawn as
  // the first two pixels of every frame.
  Save(Edited({{"InitVGA();", "InitVGA(); Randomize(); const uint32_t Seed = RandSeed();"},
               {"std::memcpy(VgaSeg(), Virt, 62720);",
                "std::memcpy(VgaSeg(), Virt, 62720); VgaSeg()[0] = static_cast<uint8_t>(Seed >> 8); "
                "VgaSeg()[1] = static_cast<uint8_t>(Seed);"}}));
  ASSERT_TRUE(Shows("reloaded")) << Screen();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Tmux("send-keys -t live M-s");
  std::string shot;
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        for (const auto& e : fs::directory_iterator(dir_))
          if (e.path().extension() == ".png") shot = e.path().string();
        return !shot.empty();
      },
      e2e::kPatience))
      << Screen();
  sleep(1);
  const auto frames = decode::Frames(shot);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_GE(frames[0].Indices.size(), 2u);
  const int shown = static_cast<uint8_t>(frames[0].Indices[0]) * 60 + static_cast<uint8_t>(frames[0].Indices[1]);
  const int want = local.tm_hour * 60 + local.tm_min;
  const int apart = std::min((shown - want + 1440) % 1440, (want - shown + 1440) % 1440);
  EXPECT_LE(apart, 2) << "Randomize read " << shown / 60 << ":" << shown % 60 << ", the time is " << local.tm_hour
                      << ":" << local.tm_min;
}

// Whether build N of this session has been made.
// The number of the newest library built (buildN.so; 0: none).  A save can
// start more than one build (an editor's writes, each cancelling the last),
// so a new build is one numbered above the last seen.
int NewestBuilt(const fs::path& tmp) {
  int newest = 0;
  for (const auto& folder : fs::directory_iterator(tmp))
    for (const auto& e : fs::directory_iterator(folder.path())) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("build") && name.ends_with(".so")) newest = std::max(newest, std::atoi(name.c_str() + 5));
    }
  return newest;
}

// A save while the parent serves a long call of the machine (a pause held
// at a frame end, a learner's long Delay) is built at once; the new code
// runs at the next call.
TEST_F(LiveTerminal, ASaveDuringALongCallOfTheMachineIsBuiltAtOnce) {
  Start();
  sleep(1);
  Tmux("send-keys -t live M-p");
  ASSERT_TRUE(Shows("paused: ")) << Screen();
  int built = NewestBuilt(dir_ / "tmp");
  Save(Edited({{"SetPal(", "SetPal(255 - "}}));
  EXPECT_TRUE(e2e::WaitFor([&] { return NewestBuilt(dir_ / "tmp") > built; }, e2e::kPatience))
      << "nothing was built during the pause";
  EXPECT_NE(Screen().find("paused: "), std::string::npos) << "the pause ended: " << Screen();
  EXPECT_EQ(Screen().find("reloaded"), std::string::npos) << "the new code ran during the pause";
  Tmux("send-keys -t live M-p");
  EXPECT_TRUE(Shows("reloaded")) << Screen();

  // A Delay of 20 seconds at its first frame end.
  Save(
      Edited({{"BurnStep();", "BurnStep(); { static bool once = false; if (!once) { once = true; Delay(20000); } }"}}));
  built = NewestBuilt(dir_ / "tmp");
  ASSERT_TRUE(e2e::WaitFor([&] { return NewestBuilt(dir_ / "tmp") > built; }, e2e::kPatience));
  sleep(1);
  built = NewestBuilt(dir_ / "tmp");
  Save(orig_);
  EXPECT_TRUE(e2e::WaitFor([&] { return NewestBuilt(dir_ / "tmp") > built; }, 10))
      << "nothing was built during the Delay";
}

// The stuck learner's code is the child's: the front panel is the
// parent's and answers while it hangs.
TEST_F(LiveTerminal, AScreenshotIsTakenWhileTheLearnersCodeHangs) {
  Start();
  Save(Edited({{"AddSparks();", "AddSparks(); { static int n = 0; if (++n > 1) for (;;); }"}}));
  ASSERT_TRUE(Shows("reloaded")) << Screen();
  Tmux("send-keys -t live M-s");
  const auto shot = [&] {
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".png") return true;
    return false;
  };
  EXPECT_TRUE(e2e::WaitFor(shot, 1.5)) << "no screenshot while it hangs";
  EXPECT_EQ(Screen().find("no frame for 2 s"), std::string::npos) << "the screenshot waited for the watchdog";
  EXPECT_TRUE(Shows("no frame for 2 s")) << Screen();
  Tmux("send-keys -t live Escape");
  EXPECT_TRUE(Shows("exit=0")) << Screen();
}

// --- In a window, where the title bar may be out of sight (fullscreen).

class LiveWindow : public Live {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::Have("xdotool") && e2e::Have("xwd") && e2e::Have("convert"))
        << "xdotool, xwd and convert are needed: scripts/setup --test installs them";
    Live::SetUp();
    std::string why;
    e2e::NoDisplay then;
    if (e2e::ProvideDisplay(lock_, why, then)) return;
    if (then == e2e::NoDisplay::Fail) FAIL() << why;
    GTEST_SKIP() << why;
  }
  e2e::Image Shot() { return e2e::ParsePpm(e2e::Shell("xwd -silent -id " + window_ + " | convert xwd:- ppm:-")); }
  // Text row `row` of what is drawn over the picture, read back from a
  // 640 x 480 window dot by dot: white dots of the text font's 8 x 16
  // glyphs, 80 to a row, 16 picture rows of 400 each.
  static std::string TextRow(const e2e::Image& img, int row) {
    if (img.W != 640 || img.H != 480)
      return "(the window is " + std::to_string(img.W) + " x " + std::to_string(img.H) + ")";
    const uint8_t* font = vga::TextFont();
    std::string text;
    for (int col = 0; col < 80; ++col) {
      uint8_t glyph[16];
      for (int dy = 0; dy < 16; ++dy) {
        // The first window row whose nearest picture row is this one.
        const int y = ((row * 16 + dy) * 6 + 4) / 5;
        glyph[dy] = 0;
        for (int dx = 0; dx < 8; ++dx)
          if (img.At(col * 8 + dx, y) == 0xFFFFFF) glyph[dy] |= static_cast<uint8_t>(0x80 >> dx);
      }
      char c = '?';
      for (int code = 0x20; code < 0x7F; ++code)
        if (std::memcmp(font + code * 16, glyph, 16) == 0) {
          c = static_cast<char>(code);
          break;
        }
      text += c;
    }
    return text;
  }
  std::string window_;
  std::unique_ptr<e2e::XLock> lock_;
};

// The first error is drawn over the picture, where the learner looks, with
// the learner's file and line; the compiler's output is on standard error.
TEST_F(LiveWindow, ACompileErrorIsDrawnOverThePicture) {
  ASSERT_TRUE(child_.Spawn({VZT_BINARY, "--live", "FIRE", "--window", "--scale", "1"}, dir_.string(), Path("err")));
  window_ = e2e::VisibleWindowOf(child_.Pid());
  ASSERT_FALSE(window_.empty()) << "no window appeared";
  ASSERT_TRUE(WaitSaid("running (", 1)) << Said();
  const std::string entry = "void UnitFIRE() {";
  const std::size_t line =
      std::count(orig_.begin(), orig_.begin() + static_cast<std::ptrdiff_t>(orig_.find(entry)), '\n') + 1;
  Save(Edited({{entry, "oops " + entry}}));
  const std::string want = "FIRE:" + std::to_string(line) + ": 'oops' does not name a type";
  std::string row;
  EXPECT_TRUE(e2e::WaitFor([&] { return (row = TextRow(Shot(), 0)).find(want) != std::string::npos; }, e2e::kPatience))
      << "the top row reads \"" << row << "\"";
  EXPECT_TRUE(WaitSaid("error: \u2018oops\u2019 does not name a type", 1)) << Said();
  e2e::Shell("xdotool key --window " + window_ + " Escape");
  EXPECT_EQ(child_.Wait(e2e::kPatience), 0);
}

}  // namespace
