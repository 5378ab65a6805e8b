// The build's command and its process: CXX read as the shell reads it, a
// compiler that hangs or leaves temporaries, a folder that runs no code.
#include "live/LiveBuild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(ShellWords, SplitsAsTheShellDoesAndRunsNothing) {
  struct Case {
    const char* Text;
    std::vector<std::string> Words;
  } cases[] = {
      {"g++", {"g++"}},
      {"  ccache\tg++  -O2 ", {"ccache", "g++", "-O2"}},
      {"'/opt/my cc/g++' -DX=\"a b\"", {"/opt/my cc/g++", "-DX=a b"}},
      {"a\\ b \"q\\\"\\$\\x\" ''", {"a b", "q\"$\\x", ""}},
      {"$(touch /tmp/x) `id`", {"$(touch", "/tmp/x)", "`id`"}},
      {"", {}},
      {" \t\n", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_TRUE(live::ShellWords(c.Text, words, error)) << c.Text;
    EXPECT_EQ(words, c.Words) << c.Text;
  }
  for (const char* open : {"'g++", "\"g++", "g++\\"}) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(live::ShellWords(open, words, error)) << open;
    EXPECT_FALSE(error.empty());
  }
}

TEST(CompilerFrom, BlankIsTheDefaultAndAnOptionIsNoCompiler) {
  struct Case {
    const char* Cxx;  // nullptr: unset
    std::vector<std::string> Words;
    bool Note;
    bool Error;
  } cases[] = {
      {nullptr, {"g++"}, false, false}, {"clang++ -stdlib=libc++", {"clang++", "-stdlib=libc++"}, false, false},
      {"", {"g++"}, true, false},       {" ", {"g++"}, true, false},
      {"-std=c++20", {}, false, true},  {"-std=c++20 g++", {}, false, true},
      {"'g++", {}, false, true},
  };
  for (const Case& c : cases) {
    const live::CompilerCommand cc = live::CompilerFrom(c.Cxx);
    const std::string what = c.Cxx ? c.Cxx : "(unset)";
    EXPECT_EQ(cc.Words, c.Words) << what;
    EXPECT_EQ(!cc.Note.empty(), c.Note) << what;
    EXPECT_EQ(!cc.Error.empty(), c.Error) << what << ": " << cc.Error;
  }
}

// A Builder with a compiler of the test's, in a folder of its own.
class Build : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vzt-build-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ / "work");
    fs::create_directory(dir_ / "bin");
    std::ofstream(dir_ / "FIRE") << "void UnitFIRE() {}\n";
    const char* cxx = std::getenv("CXX");
    oldCxx_ = cxx ? std::optional<std::string>(cxx) : std::nullopt;
    oldPath_ = std::getenv("PATH");
  }
  void TearDown() override {
    if (oldCxx_) ::setenv("CXX", oldCxx_->c_str(), 1);
    else ::unsetenv("CXX");
    ::setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  // A program in bin/ of the test's: a shell script.
  void Program(const std::string& name, const std::string& script) {
    const fs::path p = dir_ / "bin" / name;
    std::ofstream(p) << "#!/bin/sh\n" << script;
    fs::permissions(p, fs::perms::owner_all);
  }
  std::string Headers() const { return FolderOf(VZT_BINARY) + "/include/vzt"; }
  static std::string FolderOf(const std::string& p) { return p.substr(0, p.rfind('/')); }
  // Polls the build until it ends, as the session does.
  bool Finish(live::Builder& b, live::BuildResult& r, std::chrono::seconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (b.Poll(r)) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // Running (a defunct process, ended but not reaped, is not).
  static bool Alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    return !text.empty() && text[text.rfind(')') + 2] != 'Z';
  }
  static bool Defunct(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    return !text.empty() && text[text.rfind(')') + 2] == 'Z';
  }
  static pid_t ReadPid(const fs::path& p) {
    pid_t pid = 0;
    std::ifstream(p) >> pid;
    return pid;
  }

  fs::path dir_;
  std::optional<std::string> oldCxx_;
  std::string oldPath_;
};

TEST_F(Build, AHangingCompilerIsStoppedWithAllItStartedAndItsTemporaries) {
  // The compiler writes a temporary where TMPDIR says, starts a child of
  // its own and hangs, in the precompile and in the build alike.
  Program("hang",
          "echo $$ > \"$TMPDIR/cc-pid\"; echo temp > \"$TMPDIR/ccTEMP.s\"\nsleep 300 & echo $! > "
          "\"$TMPDIR/child-pid\"\nwait\n");
  ::setenv("CXX", (dir_ / "bin/hang").c_str(), 1);
  // Stopped as the program ends (Cancel), in the precompile and in a build;
  // and a build stopped by the next save's.
  struct Case {
    bool Headers, Replaced;
  } cases[] = {{true, false}, {false, false}, {false, true}};
  for (const auto [headers, replaced] : cases) {
    live::Builder b((dir_ / "work").string(), Headers());
    live::BuildResult r;
    if (headers) b.PrepareHeaders();
    ASSERT_TRUE(b.Start((dir_ / "FIRE").string(), r)) << r.Error;
    EXPECT_TRUE(b.Running());
    EXPECT_GE(b.Fd(), 0);
    fs::path temp;
    for (int i = 0; i < 400 && temp.empty(); ++i) {
      for (const auto& e : fs::recursive_directory_iterator(dir_ / "work"))
        if (e.path().filename() == "child-pid") temp = e.path().parent_path();
      if (temp.empty()) std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(temp.empty()) << "the compiler's TMPDIR is not in the build folder";
    std::this_thread::sleep_for(50ms);
    const pid_t cc = ReadPid(temp / "cc-pid");
    const pid_t child = ReadPid(temp / "child-pid");
    EXPECT_FALSE(Finish(b, r, 1s));
    if (replaced) {
      ASSERT_TRUE(b.Start((dir_ / "FIRE").string(), r)) << r.Error;
      EXPECT_FALSE(fs::exists(temp)) << "the stopped build's temporaries were left";
      EXPECT_FALSE(Alive(cc));
      EXPECT_FALSE(Defunct(cc));
    }
    b.Cancel();
    EXPECT_FALSE(b.Running());
    // The compiler is reaped (no defunct one), its child ended, and
    // nothing of the build is left but the precompiled header's folder.
    EXPECT_FALSE(Alive(cc));
    EXPECT_FALSE(Defunct(cc));
    for (int i = 0; i < 100 && Alive(child); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(Alive(child));
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "work"))
      EXPECT_TRUE(e.path().parent_path().filename() == "pch" || e.path().filename() == "pch") << e.path();
  }
}

TEST_F(Build, AnOptionInCxxIsNeverRunAsAProgram) {
  Program("-std=c++20", "touch \"$0.ran\"\n");
  ::setenv("PATH", ((dir_ / "bin").string() + ":" + oldPath_).c_str(), 1);
  ::setenv("CXX", "-std=c++20", 1);
  live::Builder b((dir_ / "work").string(), Headers());
  b.PrepareHeaders();
  live::BuildResult r;
  EXPECT_FALSE(b.Start((dir_ / "FIRE").string(), r));
  EXPECT_NE(r.Error.find("begins with an option"), std::string::npos) << r.Error;
  EXPECT_EQ(r.Shown.size(), 2u);
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(fs::exists(dir_ / "bin/-std=c++20.ran"));
}

TEST_F(Build, ABlankCxxBuildsWithGxxAndSaysSo) {
  ::setenv("CXX", " ", 1);
  live::Builder b((dir_ / "work").string(), Headers());
  live::BuildResult r;
  ASSERT_TRUE(b.Start((dir_ / "FIRE").string(), r)) << r.Error;
  ASSERT_TRUE(Finish(b, r));
  EXPECT_TRUE(r.Ok) << r.Log;
  EXPECT_TRUE(fs::exists(r.Library));
  EXPECT_NE(r.Log.find("CXX is blank: building with g++"), std::string::npos) << r.Log;
}

TEST_F(Build, AFailedBuildTellsTheLearnersFileAndLineOnly) {
  // A call with too few arguments: g++ notes the declaration in the demo
  // base's header, reached through the precompiled one of the build folder.
  std::ofstream(dir_ / "FIRE") << "#include \"DEMOVGA.h\"\n\nvoid UnitFIRE() { SetPal(1, 2); }\n";
  ::setenv("LC_ALL", "C.UTF-8", 1);
  live::Builder b((dir_ / "work").string(), Headers());
  b.PrepareHeaders();
  live::BuildResult r;
  ASSERT_TRUE(b.Start((dir_ / "FIRE").string(), r)) << r.Error;
  ASSERT_TRUE(Finish(b, r));
  ::unsetenv("LC_ALL");
  ASSERT_FALSE(r.Ok);
  const std::string fire = (dir_ / "FIRE").string();
  EXPECT_TRUE(r.Error.starts_with(fire + ":3: ")) << r.Error;
  ASSERT_GE(r.Texts.size(), 2u) << r.Log;
  EXPECT_TRUE(r.Texts[0].starts_with(fire + ":3: ")) << r.Texts[0];
  EXPECT_NE(r.Log.find((dir_ / "work").string()), std::string::npos) << "the build folder is in no note: " << r.Log;
  bool header = false;
  for (const std::string& line : r.Shown) {
    EXPECT_EQ(line.find((dir_ / "work").string()), std::string::npos) << line;
    EXPECT_LE(line.size(), 78u) << line;
    for (char c : line) EXPECT_GE(static_cast<signed char>(c), 0) << line;
    header = header || line.starts_with("DEMOVGA.h:");
  }
  EXPECT_TRUE(header) << r.Log;
}

}  // namespace
