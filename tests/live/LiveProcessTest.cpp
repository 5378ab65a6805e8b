// Live editing's build rules as a learner meets them: `vzt --live` on a
// saved source, headless (its words on standard error) and in a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "e2e/EndToEnd.h"
#include "support/TempFiles.h"
#include "vga/Cp866.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) { return support::ReadBytes(p.string()); }

// A saved file as an editor saves it: written beside, renamed over.
void Save(const fs::path& p, const std::string& bytes) {
  const fs::path next = p.string() + ".new";
  std::ofstream(next, std::ios::binary) << bytes;
  fs::rename(next, p);
}

std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
  const auto at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A folder with FIRE and DEMOVGA as F2 saves them, and a TMPDIR of its own.
class Live : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vzt-live-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ / "src");
    fs::create_directory(dir_ / "tmp");
    for (const char* name : {"FIRE", "DEMOVGA"})
      ASSERT_EQ(
          e2e::Shell(std::string(VZT_BINARY) + " --save " + name + " " + (dir_ / "save").string() + " && echo ok"),
          "ok\n");
    fire_ = Read(dir_ / "save/FIRE");
    demovga_ = Read(dir_ / "save/DEMOVGA");
  }
  void TearDown() override {
    vzt_.Kill();
    fs::remove_all(dir_);
  }
  // vzt --live SOURCE --headless, in src/, TMPDIR=tmp/.
  void Start(const fs::path& source) {
    ::setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    ASSERT_TRUE(vzt_.Spawn({VZT_BINARY, "--live", source.string(), "--headless"}, (dir_ / "src").string(),
                           (dir_ / "err").string()));
    ::unsetenv("TMPDIR");
  }
  std::string Said() { return Read(dir_ / "err"); }
  // Until standard error says what, count times.
  bool Says(const std::string& what, std::size_t count = 1) {
    return e2e::WaitFor([&] { return Count(Said(), what) >= count; }, e2e::kPatience);
  }
  int End(int signal) {
    ::kill(vzt_.Pid(), signal);
    return vzt_.Wait(10);
  }
  bool TmpIsEmpty() const { return fs::is_empty(dir_ / "tmp"); }

  fs::path dir_;
  std::string fire_, demovga_;
  e2e::Child vzt_;
};

TEST_F(Live, TheBuildFolderIsUnderTmpdirAndGoesAtAQuitSignal) {
  for (int signal : {SIGINT, SIGTERM}) {
    std::ofstream(dir_ / "src/FIRE", std::ios::binary) << fire_;
    Start("FIRE");
    ASSERT_TRUE(Says(": running (")) << Said();
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(dir_ / "tmp")) made.push_back(e.path().filename().string());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0].starts_with("vzt-live-")) << made[0];
    EXPECT_EQ(End(signal), 128 + signal) << strsignal(signal);
    EXPECT_TRUE(TmpIsEmpty()) << strsignal(signal);
  }
}

// An edit of DEMOVGA that the picture cannot miss: its InitVGA runs out of
// heap, a run-time error the session reports.
std::string BrokenBase(const std::string& demovga) {
  return ReplaceFirst(demovga, "void InitVGA() {", "void InitVGA() { for (;;) GetMem(65000);");
}

TEST_F(Live, ADemovgaBesideTheSourceIsBuiltInAndItsSaveRebuilds) {
  std::ofstream(dir_ / "src/FIRE", std::ios::binary) << fire_;
  std::ofstream(dir_ / "src/DEMOVGA", std::ios::binary) << BrokenBase(demovga_);
  Start("FIRE");
  ASSERT_TRUE(Says("Runtime error 203")) << "the edited DEMOVGA is not built in: " << Said();
  Save(dir_ / "src/DEMOVGA", demovga_);
  ASSERT_TRUE(Says("reloaded")) << "a save of DEMOVGA did not rebuild: " << Said();
  Save(dir_ / "src/DEMOVGA", BrokenBase(demovga_));
  EXPECT_TRUE(Says("Runtime error 203", 2)) << "a save of DEMOVGA did not rebuild: " << Said();
  EXPECT_EQ(End(SIGTERM), 143);
}

// Sources that must build and run: a Russian letter that reaches the
// program as the machine's letter (once, not encoded twice: else its start
// runs out of heap) in code page 866 and in UTF-8, DEMOVGA as the source
// itself (not built in twice), a folder whose name holds a newline and a
// quote.
TEST_F(Live, SourcesThatBuildAndRun) {
  const std::string letter = ReplaceFirst(vga::Cp866ToUtf8(fire_), "InitVGA();",
                                          "InitVGA(); if (\"Ж\"_866 != \"\\x86\") for (;;) GetMem(65000);");
  struct Case {
    const char* What;
    fs::path Folder;
    const char* Name;
    std::string Text;
  } cases[] = {
      {"a letter in code page 866", dir_ / "src", "FIRE", vga::Utf8ToCp866(letter)},
      {"a letter in UTF-8", dir_ / "src", "FIRE", letter},
      {"DEMOVGA itself", dir_ / "src", "DEMOVGA", demovga_},
      {"a newline in the folder's name", dir_ / "src/one\ntwo \"3\"", "FIRE", fire_},
  };
  for (const Case& c : cases) {
    fs::create_directories(c.Folder);
    std::ofstream(c.Folder / c.Name, std::ios::binary) << c.Text;
    if (std::string(c.Name) != "DEMOVGA") std::ofstream(c.Folder / "DEMOVGA", std::ios::binary) << demovga_;
    Start(c.Folder / c.Name);
    EXPECT_TRUE(Says(": running (")) << c.What << ": " << Said();
    EXPECT_EQ(Said().find("error"), std::string::npos) << c.What << ": " << Said();
    EXPECT_EQ(End(SIGTERM), 143) << c.What;
    fs::remove(c.Folder / c.Name);
    fs::remove(c.Folder / "DEMOVGA");
  }
}

// Sources that must not build: the first error, with the learner's file and
// line, and the program stays up (no crash on a huge line or name) and
// leaves nothing in TMPDIR.
TEST_F(Live, ABrokenSourceGetsItsFirstErrorAndNoCrash) {
  const std::string longName = "Unit" + std::string(50000, 'A');
  const std::string typo = "int z = ;\n";
  struct Case {
    const char* What;
    std::string Text;
    std::string Says;
  } cases[] = {
      {"a missing header", "#include \"nope.h\"\n" + fire_, "vzt: FIRE:1: nope.h: No such file or directory"},
      {"a #warning of 100,000 letters", "#warning " + std::string(100000, 'x') + "\n" + typo + fire_,
       "vzt: FIRE:2: expected primary-expression before ';' token"},
      {"a start-up step of 50,000 letters", typo + ReplaceFirst(fire_, "UnitFIRE", longName),
       "vzt: FIRE:1: expected primary-expression before ';' token"},
      {"letters an editor replaced", ReplaceFirst(fire_, "\n", "\n// \xEF\xBF\xBD\xEF\xBF\xBD\n"),
       "vzt: FIRE:2: letters here were replaced by U+FFFD"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir_ / "src/FIRE", std::ios::binary | std::ios::trunc) << c.Text;
    Start("FIRE");
    EXPECT_TRUE(Says(c.Says)) << c.What << ": " << Said().substr(0, 2000);
    EXPECT_EQ(End(SIGTERM), 143) << c.What;
    EXPECT_TRUE(TmpIsEmpty()) << c.What;
  }
  // A mangled file gets its one line, not the compiler's noise.
  EXPECT_EQ(Count(Said(), "\n"), 2u) << Said();
}

// The compiler's words: headless, on standard error at once; in a
// terminal, held back while it shows the picture and written after.
TEST_F(Live, TheCompilersWordsAreOnStandardErrorAtOnceHeadless) {
  const std::string broken = ReplaceFirst(fire_, "InitVGA();", "InitVGA(); oops;");
  std::ofstream(dir_ / "src/FIRE", std::ios::binary) << broken;
  Start("FIRE");
  // The quoted source line with its marker is the compiler's, not the
  // session's one-line report.
  EXPECT_TRUE(Says(" | ")) << Said();
  EXPECT_TRUE(Says("vzt: FIRE:")) << Said();
  EXPECT_EQ(End(SIGTERM), 143);
}

TEST_F(Live, AHangingCompilerEndsWithTheProgramAndLeavesNothing) {
  // A compiler that hangs in the headers' precompile, with a child of its own.
  const fs::path hang = dir_ / "hang";
  std::ofstream(hang) << "#!/bin/sh\necho $$ > '" << (dir_ / "cc-pid").string() << "'\nsleep 300 & echo $! > '"
                      << (dir_ / "child-pid").string() << "'\nwait\n";
  fs::permissions(hang, fs::perms::owner_all);
  std::ofstream(dir_ / "src/FIRE", std::ios::binary) << fire_;
  ::setenv("CXX", hang.c_str(), 1);
  Start("FIRE");
  ::unsetenv("CXX");
  ASSERT_TRUE(e2e::WaitFor([&] { return !Read(dir_ / "child-pid").empty(); }, e2e::kPatience)) << Said();
  pid_t cc = 0, child = 0;
  std::ifstream(dir_ / "cc-pid") >> cc;
  std::ifstream(dir_ / "child-pid") >> child;
  EXPECT_EQ(End(SIGINT), 128 + SIGINT);
  EXPECT_TRUE(TmpIsEmpty());
  for (pid_t pid : {cc, child})
    EXPECT_TRUE(e2e::WaitFor(
        [&] {
          return ::kill(pid, 0) != 0 || Read("/proc/" + std::to_string(pid) + "/stat").find(") Z") != std::string::npos;
        },
        5))
        << pid << " still runs";
}

// A TMPDIR on a mount that runs no code: the library is loaded from a
// folder that can, and the session says so.  Needs a private mount of its
// own (root, or a user namespace).
TEST_F(Live, ANoexecTmpdirStillRuns) {
  const fs::path run = dir_ / "run";
  fs::create_directory(run);
  std::ofstream(dir_ / "src/FIRE", std::ios::binary) << fire_;
  const fs::path script = dir_ / "noexec.sh";
  std::ofstream(script) << "mount -t tmpfs -o noexec tmpfs '" << (dir_ / "tmp").string() << "' || exit 3\n"
                        << "[ \"$1\" = try ] && exit 0\n"
                        << "cd '" << (dir_ / "src").string() << "'\n"
                        << "XDG_RUNTIME_DIR='" << run.string() << "' TMPDIR='" << (dir_ / "tmp").string() << "' '"
                        << VZT_BINARY << "' --live FIRE --headless 2>&1 &\n"
                        << "pid=$!\nsleep 5\nkill $pid\nwait $pid\necho exit=$?\n";
  if (e2e::Shell("unshare -m sh '" + script.string() + "' try && echo ok") != "ok\n")
    GTEST_SKIP() << "no private noexec mount can be made here";
  const std::string out = e2e::Shell("unshare -m sh '" + script.string() + "'");
  EXPECT_NE(out.find("runs no code (noexec): the built code is loaded from " + run.string()), std::string::npos) << out;
  EXPECT_NE(out.find(": running ("), std::string::npos) << out;
  EXPECT_NE(out.find("exit=143"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(run)) << "the libraries' folder was left";
}

class LiveTerminal : public e2e::TmuxTest {};

TEST_F(LiveTerminal, TheCompilersWordsWaitForTheTerminalToBeBack) {
  ASSERT_EQ(e2e::Shell(std::string(VZT_BINARY) + " --save FIRE " + dir_ + " && echo ok"), "ok\n");
  std::string fire = Read(dir_ + "/FIRE");
  fire = ReplaceFirst(fire, "InitVGA();", "InitVGA(); oops;");
  std::ofstream(dir_ + "/FIRE", std::ios::binary | std::ios::trunc) << fire;
  Tmux("new-session -d -s live -x 100 -y 40 \"cd '" + dir_ + "' && TMPDIR='" + dir_ + "' '" + VZT_BINARY +
       "' --live FIRE --terminal; echo exit=\\$? > '" + dir_ + "/exit'; sleep 60\"");
  ASSERT_TRUE(PaneHas("oops")) << Pane();
  // Over the picture: the session's report, never the compiler's quoting of
  // the source line.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Pane().find(" | "), std::string::npos) << Pane();
  Tmux("send-keys -t live Escape");
  ASSERT_TRUE(e2e::WaitFor([&] { return fs::exists(dir_ + "/exit"); }, e2e::kPatience)) << Pane();
  EXPECT_EQ(Read(dir_ + "/exit"), "exit=0\n");
  EXPECT_TRUE(PaneHas(" | ")) << Pane();
  EXPECT_TRUE(PaneHas("error:")) << Pane();
}

// In the window, standard error is the terminal's, free to take the words
// at once: they are there while the window still shows the picture.
class LiveWindow : public e2e::WindowTest {
 protected:
  void TearDown() override {
    e2e::Shell("tmux -L " + server_ + " kill-server");
    fs::remove_all(dir_);
  }
  std::string server_ = "vzt-live-window-" + std::to_string(::getpid());
  std::string dir_ = "/tmp/" + server_;
};

TEST_F(LiveWindow, TheCompilersWordsComeAtOnce) {
  fs::create_directories(dir_);
  ASSERT_EQ(e2e::Shell(std::string(VZT_BINARY) + " --save FIRE " + dir_ + " && echo ok"), "ok\n");
  std::ofstream(dir_ + "/FIRE.new", std::ios::binary)
      << ReplaceFirst(Read(dir_ + "/FIRE"), "InitVGA();", "InitVGA(); oops;");
  fs::rename(dir_ + "/FIRE.new", dir_ + "/FIRE");
  const std::string tmux = "tmux -L " + server_ + " ";
  e2e::Shell(tmux + "new-session -d -s live -x 100 -y 40 \"cd '" + dir_ + "' && DISPLAY='" + std::getenv("DISPLAY") +
             "' TMPDIR='" + dir_ + "' '" + VZT_BINARY + "' --live FIRE --window; echo exit=\\$? > '" + dir_ +
             "/exit'; sleep 60\"");
  const auto pane = [&] { return e2e::Shell(tmux + "capture-pane -p -J -t live"); };
  EXPECT_TRUE(e2e::WaitFor([&] { return pane().find(" | ") != std::string::npos; }, e2e::kPatience)) << pane();
  EXPECT_FALSE(fs::exists(dir_ + "/exit")) << "live mode ended: " << pane();
  e2e::Shell(tmux + "send-keys -t live C-c");
  EXPECT_TRUE(e2e::WaitFor([&] { return fs::exists(dir_ + "/exit"); }, e2e::kPatience)) << pane();
}

}  // namespace
