// vzt --save NAME [DIR] and --save-all DIR: the files F2 writes, without a
// key script; a file that holds other text is kept unless --force.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/RunVzt.h"

namespace {

namespace fs = std::filesystem;
using clitest::Result;
using clitest::Vzt;

class SaveSources : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vzt-save-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string In() const { return "cd " + dir_.string() + " && "; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir_;
};

TEST_F(SaveSources, SaveWritesWhatF2WritesAndKeepsAnEditedCopyUnlessForced) {
  // F2 in the fire's source window, as a learner reaches it.
  fs::create_directories(Path("f2"));
  ASSERT_EQ(Vzt("--headless --keys \"Enter Enter Down Tab Tab Enter F2\"", "cd " + Path("f2") + " && ").Code, 0);
  const std::string f2 = Read(Path("f2/FIRE"));
  ASSERT_GT(f2.size(), 1000u);

  // Into the current directory, and into a directory named after the name
  // (any case of the name finds the entry; the file has the catalogue's).
  EXPECT_EQ(Vzt("--save FIRE", In()).Code, 0);
  EXPECT_EQ(Read(Path("FIRE")), f2);
  const Result there = Vzt("--save fire " + Path("shots"));
  EXPECT_EQ(there.Code, 0) << there.Out;
  EXPECT_EQ(there.Out, "");
  EXPECT_EQ(Read(Path("shots/FIRE")), f2);

  // The learner's edited copy is kept; the same text again is no change.
  std::ofstream(Path("FIRE"), std::ios::binary) << "my edited fire\r\n";
  const Result kept = Vzt("--save FIRE " + dir_.string());
  EXPECT_EQ(kept.Code, 1) << kept.Out;
  EXPECT_NE(kept.Out.find("holds other text: not replaced (--force replaces it)"), std::string::npos) << kept.Out;
  EXPECT_EQ(Read(Path("FIRE")), "my edited fire\r\n");
  EXPECT_EQ(Vzt("--save FIRE " + dir_.string() + " --force").Code, 0);
  EXPECT_EQ(Read(Path("FIRE")), f2);
  EXPECT_EQ(Vzt("--save FIRE " + dir_.string()).Code, 0);
}

TEST_F(SaveSources, SaveAllWritesEveryEntryAndGoesOnPastOneItCannotWrite) {
  const Result list = Vzt("--list");
  ASSERT_EQ(list.Code, 0);
  std::istringstream lines(list.Out);
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    const auto a = line.find('\t'), b = line.find('\t', a + 1);
    names.push_back(line.substr(a + 1, b - a - 1));
  }
  ASSERT_EQ(names.size(), 32u);
  // One file already there with other text: kept, the rest written.
  fs::create_directories(Path("all"));
  std::ofstream(Path("all/TORE"), std::ios::binary) << "mine\r\n";
  const Result r = Vzt("--save-all " + Path("all"));
  EXPECT_EQ(r.Code, 1) << r.Out;
  EXPECT_NE(r.Out.find(Path("all/TORE") + " holds other text"), std::string::npos) << r.Out;
  EXPECT_EQ(Read(Path("all/TORE")), "mine\r\n");
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(Path("all"))) {
    ++files;
    EXPECT_NE(std::find(names.begin(), names.end(), e.path().filename().string()), names.end()) << e.path();
  }
  EXPECT_EQ(files, names.size()) << "a file is missing, or a temporary one was left";
  const std::string demo = Read(Path("all/DEMOVGA"));
  EXPECT_EQ(demo.substr(demo.size() - 3), " \r\n") << "not as F2 writes: a space and CR LF end each line";
  EXPECT_EQ(Vzt("--save-all " + Path("all") + " --force").Code, 0);
  EXPECT_NE(Read(Path("all/TORE")), "mine\r\n");
}

// A missing folder is made as mkdir makes one: 0777 less the umask, so the
// saved sources can be shared as the user's other folders are.
TEST_F(SaveSources, AMissingFolderGetsTheUsualMode) {
  const struct {
    const char* Command;
    const char* Umask;
    fs::perms Mode;
  } cases[] = {
      {"--save FIRE", "022", fs::perms(0755)},
      {"--save FIRE", "027", fs::perms(0750)},
      {"--save-all", "002", fs::perms(0775)},
      {"--save-all", "077", fs::perms(0700)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Command) + ", umask " + c.Umask);
    fs::remove_all(Path("new"));
    const Result r = Vzt(std::string(c.Command) + " " + Path("new"), std::string("umask ") + c.Umask + "; ");
    ASSERT_EQ(r.Code, 0) << r.Out;
    EXPECT_EQ(fs::status(Path("new")).permissions(), c.Mode);
    EXPECT_TRUE(fs::is_regular_file(Path("new/FIRE")));
  }
}

TEST_F(SaveSources, BadInputIsTwoAndAnOutputNotWrittenIsOne) {
  std::ofstream(Path("plain"), std::ios::binary) << "x";
  const struct {
    std::string Args;
    int Code;
    std::string Says;
  } cases[] = {
      {"--save NOPE", 2, "no catalogue entry named 'NOPE'"},
      {"--save", 2, "--save needs a catalogue name"},
      {"--save-all", 2, "--save-all needs a directory"},
      {"--save FIRE " + Path("plain"), 2, "is no directory to save into"},
      {"--save FIRE --fps 10", 2, "--save goes alone (or with --force), not with --fps"},
      {"--save FIRE --save-all " + Path("x"), 2, "--save goes alone"},
      {"--force", 2, "--force goes with --save or --save-all"},
      {"--save FIRE " + Path("no/such"), 1, "cannot make the directory"},
      // Root may write anywhere but here.
      {"--save FIRE /proc", 1, "cannot write /proc/FIRE"},
      {"FIRE", 2, "'FIRE' is no option; to run that entry: vzt --run FIRE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    const Result r = Vzt(c.Args, In());
    EXPECT_EQ(r.Code, c.Code) << r.Out;
    EXPECT_NE(r.Out.find(c.Says), std::string::npos) << r.Out;
  }
  EXPECT_FALSE(fs::exists(Path("FIRE"))) << "a refused command wrote a file";
}

}  // namespace
