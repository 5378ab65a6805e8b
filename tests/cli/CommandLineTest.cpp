// The command line: what it writes and how it refuses bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cli/Options.h"
#include "cli/RunVzt.h"

namespace {

namespace fs = std::filesystem;

using clitest::Result;
using clitest::Vzt;

// The directory is named by process id, so test processes running side by side stay apart.
// Removing it after each test lets the next one start empty, which the checks on leftover files
// rely on.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vzt-cli-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(CommandLine, RawFrameIsDisplayMemoryThenTheDac) {
  const Result r = Vzt("--render DEMOVGA --frame 3 --raw " + Path("f.raw") + " --png " + Path("f.png"));
  ASSERT_EQ(r.Code, 0) << r.Out;
  std::ifstream in(Path("f.raw"), std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(raw.size(), 64768u);
  EXPECT_EQ(raw[320 * 15 + 7], 15);
  EXPECT_EQ(raw.substr(64000, 3), std::string(3, '\0'));         // entry 0 black
  EXPECT_EQ(raw.substr(64000 + 45, 3), std::string(3, '\x3F'));  // entry 15 white
  std::ifstream png(Path("f.png"), std::ios::binary);
  std::string magic(8, '\0');
  png.read(magic.data(), 8);
  EXPECT_EQ(magic, "\x89PNG\r\n\x1A\n");
}

// --try renders the variant the build made of the item, in a fresh program:
// the frame the Try test takes, and not the entry's.
TEST_F(CommandLine, TryRendersThatItemsVariant) {
  const auto raw = [&](const std::string& args) {
    const Result r = Vzt("--render FIRE --frame 60 --raw " + Path("f.raw") + args);
    EXPECT_EQ(r.Code, 0) << r.Out;
    std::ifstream in(Path("f.raw"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string entry = raw(""), second = raw(" --try 2"), third = raw(" --try=3");
  ASSERT_EQ(second.size(), 64768u);
  EXPECT_NE(second, entry);
  EXPECT_NE(second, third);
  // Item 2 makes the palette's green grow slower: entry 99, the last of the
  // ramp, keeps its red and loses green.
  EXPECT_EQ(second[64000 + 297], entry[64000 + 297]);
  EXPECT_LT(second[64000 + 298], entry[64000 + 298]);
}

TEST_F(CommandLine, BadInputIsRefusedWithExitCode2AndNoFile) {
  struct Case {
    std::string Args;
    // Text the output must contain, so that a refusal names the option or word at fault.
    std::string Says;
  };
  const std::string out = Path("out.raw");
  const Case cases[] = {
      {"--render NOSUCH --frame 1 --raw " + out, "DEMOVGA"},  // lists the known names
      {"--render DEMOVGA --frame 0 --raw " + out, "--frame"},
      {"--render DEMOVGA --frame x --raw " + out, "--frame"},
      // The machine counts frames in 32 bits.
      {"--render DEMOVGA --frame 4294967296 --raw " + out, "--frame"},
      {"--render DEMOVGA --raw " + out, "--frame"},
      {"--render DEMOVGA --frame 1 --time 25:00:00.00 --raw " + out, "--time"},
      {"--render DEMOVGA --frame 1 --time 12:00 --raw " + out, "--time"},
      {"--render DEMOVGA --frame 1 --repeat 0", "--repeat"},
      {"--frobnicate", "--frobnicate"},
      {"--headless --keys \"Enter Bogus\"", "Bogus"},
  };
  // The cases share one output path, so its absence is checked after each run, before a later case
  // could hide which one wrote it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    const Result r = Vzt(c.Args);
    EXPECT_EQ(r.Code, 2) << r.Out;
    EXPECT_NE(r.Out.find(c.Says), std::string::npos) << r.Out;
    EXPECT_FALSE(fs::exists(out));
  }
  // Nothing half-written was left behind in the directory either.
  EXPECT_TRUE(fs::is_empty(dir_));
}

// Writes that fail for real, for root as for anyone: a directory where the
// file should go, and a file size limit on the program (its signal ignored,
// so that the write itself fails).  The old file stays as it was and nothing
// half-written is left in the directory.
TEST_F(CommandLine, FailedWritesLeaveTheOldFileAndNoPartialFile) {
  // The arguments are valid here and only the write fails, hence exit code 1 rather than the 2 of
  // a refused command line.
  fs::create_directory(Path("f.png"));
  Result r = Vzt("--render DEMOVGA --frame 1 --png " + Path("f.png"));
  EXPECT_EQ(r.Code, 1) << r.Out;
  EXPECT_NE(r.Out.find("cannot write " + Path("f.png")), std::string::npos) << r.Out;
  EXPECT_TRUE(fs::is_directory(Path("f.png")));

  std::ofstream(Path("f.raw")) << "old";
  // The shell prefix sets the limit for the program it starts, and an ignored signal stays ignored
  // across exec. Whether the shell counts 8 blocks of 512 or of 1024 bytes, the 64,768-byte raw
  // frame is too large.
  r = Vzt("--render DEMOVGA --frame 1 --raw " + Path("f.raw"), "trap '' XFSZ; ulimit -f 8; ");
  EXPECT_EQ(r.Code, 1) << r.Out;
  EXPECT_NE(r.Out.find("cannot write " + Path("f.raw")), std::string::npos) << r.Out;
  std::ifstream in(Path("f.raw"));
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "old");

  // Sorted because directory iteration has no set order. The listing comes before the read-only
  // directory is made, so just the two targets may appear.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"f.png", "f.raw"}));

  // A directory without write permission stops anyone but root.
  if (geteuid() != 0) {
    fs::create_directory(Path("ro"));
    chmod(Path("ro").c_str(), 0555);
    r = Vzt("--render DEMOVGA --frame 1 --png " + Path("ro/f.png"));
    EXPECT_EQ(r.Code, 1) << r.Out;
    EXPECT_TRUE(fs::is_empty(Path("ro")));
    // Write permission comes back so that TearDown can delete whatever a failed check left inside.
    chmod(Path("ro").c_str(), 0755);
  }
}

TEST_F(CommandLine, ListHelpAndVersion) {
  const Result list = Vzt("--list");
  EXPECT_EQ(list.Code, 0);
  // Compares the first line alone: number, name and title, separated by tabs.
  EXPECT_EQ(list.Out.substr(0, list.Out.find('\n')),
            "1\tDEMOVGA\tDEMOVGA : Базовый модуль для построения демок в 320x200x256!!!");
  EXPECT_EQ(Vzt("--help").Code, 0);
  const Result version = Vzt("--version");
  EXPECT_EQ(version.Code, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(version.Out.rfind("vzt ", 0), 0u);
}

TEST(Options, TimesOfDay) {
  struct Case {
    const char* Text;
    bool Ok;
    int H, M, S, C;
  };
  const Case cases[] = {
      {"00:00:00.00", true, 0, 0, 0, 0},  {"23:59:59.99", true, 23, 59, 59, 99}, {"12:34:56.78", true, 12, 34, 56, 78},
      {"24:00:00.00", false, 0, 0, 0, 0}, {"12:60:00.00", false, 0, 0, 0, 0},    {"1:02:03.04", false, 0, 0, 0, 0},
      {"12:34:56", false, 0, 0, 0, 0},    {"-1:00:00.00", false, 0, 0, 0, 0},    {"+1:00:00.00", false, 0, 0, 0, 0},
      {"01:-1:00.00", false, 0, 0, 0, 0}, {" 1:00:00.00", false, 0, 0, 0, 0},    {"ab:cd:ef.gh", false, 0, 0, 0, 0},
      {"12:34:56.7x", false, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto t = cli::ParseTime(c.Text);
    ASSERT_EQ(t.has_value(), c.Ok);
    if (!t) continue;
    EXPECT_EQ(t->Hour, c.H);
    EXPECT_EQ(t->Minute, c.M);
    EXPECT_EQ(t->Second, c.S);
    EXPECT_EQ(t->Hundredths, c.C);
  }
}

TEST(Options, ValuesInlineOrSeparate) {
  std::string error;
  // Mixes both spellings in one call, so a separate value must use up its own argument and leave
  // --repeat to be read as an option. FIRE is accepted as plain text at this stage.
  const auto o = cli::ParseOptions({"--render=FIRE", "--frame", "60", "--repeat=3", "--raw=f.raw"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(*o->Render, "FIRE");
  EXPECT_EQ(*o->Frame, 60u);
  EXPECT_EQ(o->Repeat, 3);
  // The two opposite mistakes: a value given to an option that takes none, and an option whose
  // value is missing at the end of the arguments.
  EXPECT_FALSE(cli::ParseOptions({"--list=yes"}, error));
  EXPECT_FALSE(cli::ParseOptions({"--frame"}, error));
}

}  // namespace
