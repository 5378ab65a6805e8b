// The pure parts of the file writes: which names are this process's open
// descriptors, and when two outputs are one file (a link to a stream is the
// stream; a link to a file is a file of its own, replaced and not followed).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "util/Files.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vzt-files-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(Files, NamesOfOwnDescriptorsAreTheirNumbers) {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 3);
  fs::create_symlink("/dev/stderr", Path("err"));
  fs::create_symlink(Path("err"), Path("err2"));
  std::ofstream(Path("plain")) << "x";
  const struct {
    std::string Name;
    int Want;
  } cases[] = {
      {"/dev/stdout", 1},
      {"/dev/stderr", 2},
      {"/dev/fd/" + std::to_string(fd), fd},
      {"/proc/self/fd/" + std::to_string(fd), fd},
      {"/proc/" + std::to_string(::getpid()) + "/fd/0", 0},
      {Path("err2"), 2},  // a chain of links to one
      {"/dev/null", -1},  // a device, but no descriptor's name
      {Path("plain"), -1},
      {Path("missing"), -1},
      {"/proc/1/fd/1", -1},  // another process's table
      {"/dev/fd/x1", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(util::NamedDescriptor(c.Name), c.Want);
  }
  ::close(fd);
}

TEST_F(Files, TwoOutputsAreOneFileByNameDescriptorOrInode) {
  std::ofstream(Path("a")) << "a";
  std::ofstream(Path("b")) << "b";
  fs::create_hard_link(Path("a"), Path("hard"));
  fs::create_symlink(Path("a"), Path("soft"));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_symlink(Path("fifo"), Path("tofifo"));
  fs::create_directories(dir_ / "sub");
  const struct {
    std::string A, B;
    bool Same;
  } cases[] = {
      {Path("a"), Path("b"), false},
      {Path("a"), Path("sub/../a"), true},
      {Path("new"), Path("sub/../new"), true},  // one name, not there yet
      {Path("a"), Path("hard"), true},
      {Path("a"), Path("soft"), false},      // the link is replaced, the file stays
      {Path("fifo"), Path("tofifo"), true},  // a link to a stream is the stream
      {"-", "/dev/stdout", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.A + " " + c.B);
    util::TOutputFile a{c.A, "x"}, b{c.B, "y"};
    if (c.A == "-") a.Fd = 1;
    std::string error;
    EXPECT_EQ(!util::DistinctOutputs({a, b}, error), c.Same) << error;
    if (c.Same) {
      EXPECT_NE(error.find(" are the same file"), std::string::npos) << error;
    }
  }
}

}  // namespace
