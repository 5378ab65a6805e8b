// Where --raw, --png and --screen may write, and what they leave: a file is
// replaced whole or not at all, keeps its mode, is never written when it is
// read-only (also for root); devices, FIFOs and "-" are written directly; a
// directory is no file name; two outputs are both written or neither.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "cli/RunVzt.h"

namespace {

namespace fs = std::filesystem;
using clitest::Result;
using clitest::Vzt;

constexpr std::size_t RawSize = 64768;

class OutputTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vzt-out-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Only the listed names remain in the directory: no temporary file.
  void ExpectOnly(std::initializer_list<std::string> names) const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
      ++n;
      EXPECT_NE(std::find(names.begin(), names.end(), e.path().filename().string()), names.end())
          << "left behind: " << e.path();
    }
    EXPECT_EQ(n, names.size());
  }
  fs::path dir_;
};

TEST_F(OutputTargets, FilesAreReplacedKeepingTheirModeOrRefusedWhenReadOnly) {
  struct Case {
    const char* What;
    mode_t Mode;        // of an existing file; 0: none exists
    bool Written;
  };
  const Case cases[] = {
      {"missing", 0, true},
      {"regular, private", 0600, true},
      {"regular, group-writable", 0664, true},
      {"read-only", 0444, false},
      {"read-only to its owner, not to others", 0466, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string f = Path("f.raw");
    fs::remove(f);
    if (c.Mode) {
      Write(f, "old");
      ASSERT_EQ(chmod(f.c_str(), c.Mode), 0);
    }
    const Result r = Vzt("--render DEMOVGA --frame 1 --raw " + f);
    if (c.Written) {
      EXPECT_EQ(r.Code, 0) << r.Out;
      EXPECT_EQ(Read(f).size(), RawSize);
      struct stat st {};
      ASSERT_EQ(stat(f.c_str(), &st), 0);
      const mode_t mask = umask(0);
      umask(mask);
      EXPECT_EQ(st.st_mode & 07777, c.Mode ? c.Mode : (0666 & ~mask));
    } else {
      EXPECT_EQ(r.Code, 2) << r.Out;
      EXPECT_NE(r.Out.find("read-only"), std::string::npos) << r.Out;
      EXPECT_TRUE(Read(f) == "old") << "the read-only file was replaced";
    }
    ExpectOnly({"f.raw"});
  }
}

// Root can give the new file the old one's owner and group, so it does:
// a learner's file replaced by root stays the learner's.
TEST_F(OutputTargets, AReplacedFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a file another user's";
  const struct {
    uid_t Uid;
    gid_t Gid;
  } cases[] = {{1000, 1000}, {1000, 0}, {0, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Uid << ":" << c.Gid);
    const std::string f = Path("f.raw");
    Write(f, "old");
    ASSERT_EQ(chown(f.c_str(), c.Uid, c.Gid), 0) << std::strerror(errno);
    const Result r = Vzt("--render DEMOVGA --frame 1 --raw " + f);
    EXPECT_EQ(r.Code, 0) << r.Out;
    EXPECT_EQ(Read(f).size(), RawSize);
    struct stat st {};
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.Uid);
    EXPECT_EQ(st.st_gid, c.Gid);
    ExpectOnly({"f.raw"});
  }
}

TEST_F(OutputTargets, ALinkIsReplacedNotFollowed) {
  Write(Path("target"), "keep");
  fs::create_symlink(Path("target"), Path("link"));
  const Result r = Vzt("--render DEMOVGA --frame 1 --raw " + Path("link"));
  EXPECT_EQ(r.Code, 0) << r.Out;
  EXPECT_FALSE(fs::is_symlink(Path("link")));
  EXPECT_EQ(Read(Path("link")).size(), RawSize);
  EXPECT_EQ(Read(Path("target")), "keep");
}

TEST_F(OutputTargets, DirectoriesAreNoFileNames) {
  fs::create_directories(Path("sub"));
  for (const std::string& target : {Path("sub"), Path("sub") + "/", std::string(".")}) {
    SCOPED_TRACE(target);
    const Result r = Vzt("--render DEMOVGA --frame 1 --png " + target);
    EXPECT_EQ(r.Code, 2) << r.Out;
    EXPECT_NE(r.Out.find("directory"), std::string::npos) << r.Out;
    EXPECT_TRUE(fs::is_empty(Path("sub")));
  }
}

TEST_F(OutputTargets, DevicesFifosAndDashAreWrittenDirectly) {
  // Standard output, as "-" and through the /dev/stdout link.
  for (const char* target : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(target);
    const Result r = Vzt(std::string("--render DEMOVGA --frame 1 --raw ") + target + " 2>/dev/null | wc -c");
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(std::stoul(r.Out), RawSize) << r.Out;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Vzt("--render DEMOVGA --frame 1 --raw /dev/null").Code, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A FIFO with a reader gets the bytes; one without fails at once.
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] { got = Read(fifo); });
  // The reader's open must come first; until then the writer finds none.
  Result r{};
  for (int i = 0; i < 200; ++i) {
    r = Vzt("--render DEMOVGA --frame 1 --raw " + fifo);
    if (r.Code == 0) break;
    usleep(10000);
  }
  reader.join();
  EXPECT_EQ(r.Code, 0) << r.Out;
  EXPECT_EQ(got.size(), RawSize);
  EXPECT_TRUE(fs::is_fifo(fifo));
  r = Vzt("--render DEMOVGA --frame 1 --raw " + fifo);
  EXPECT_EQ(r.Code, 2) << r.Out;
  EXPECT_NE(r.Out.find("no process reads"), std::string::npos) << r.Out;
}

// A stream is written whole, however late its reader starts reading: the
// write waits for the reader rather than failing once the pipe's buffer is
// full.  A hundred frames of FIRE as a GIF are many pipe buffers' worth.
TEST_F(OutputTargets, AStreamIsWrittenWholeHoweverLateItsReaderReads) {
  const std::string gif = "--render FIRE --from 1 --to 100 --gif ";
  ASSERT_EQ(Vzt(gif + Path("ref.gif")).Code, 0);
  const std::size_t size = Read(Path("ref.gif")).size();
  ASSERT_GT(size, 4u * 65536);

  // Standard output through /dev/stdout, into a pipe read a second late.
  const Result piped = clitest::Shell("{ " VZT_BINARY " " + gif + "/dev/stdout 2>" + Path("err") + "; echo $? >" +
                                      Path("code") + "; } | (sleep 1; wc -c)");
  EXPECT_EQ(Read(Path("code")), "0\n") << Read(Path("err"));
  EXPECT_EQ(std::stoul(piped.Out), size) << Read(Path("err"));

  // A FIFO whose reader opens it at once and reads a second later.
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  Result written{-1, ""};
  std::atomic<bool> done = false;
  std::thread writer([&] {
    written = Vzt(gif + fifo);
    done = true;
  });
  sleep(1);
  std::string got;
  char buf[65536];
  // Until the writer has opened the FIFO, a read finds no writer and returns 0.
  for (;;) {
    const bool finished = done;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    else if (n == 0 && finished) break;
    else usleep(1000);
  }
  writer.join();
  close(fd);
  EXPECT_EQ(written.Code, 0) << written.Out;
  EXPECT_EQ(got.size(), size) << written.Out;
}

TEST_F(OutputTargets, TwoOutputsAreBothWrittenOrNeither) {
  Write(Path("ro.png"), "old");
  ASSERT_EQ(chmod(Path("ro.png").c_str(), 0444), 0);
  const Result r = Vzt("--render DEMOVGA --frame 1 --raw " + Path("ok.raw") + " --png " + Path("ro.png"));
  EXPECT_EQ(r.Code, 2) << r.Out;
  EXPECT_FALSE(fs::exists(Path("ok.raw")));
  EXPECT_EQ(Read(Path("ro.png")), "old");
  ExpectOnly({"ro.png"});
}

TEST_F(OutputTargets, AFullDiskLeavesTheOldFileAndNoTemporary) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const std::string disk = Path("disk");
  fs::create_directories(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=32k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  Write(disk + "/f.raw", "old");
  const Result r = Vzt("--render DEMOVGA --frame 1 --raw " + disk + "/f.raw");
  EXPECT_EQ(r.Code, 2) << r.Out;
  EXPECT_EQ(Read(disk + "/f.raw"), "old");
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(disk)) ++n;
  EXPECT_EQ(n, 1u) << "a temporary file was left on the full disk";
  umount(disk.c_str());
}

TEST_F(OutputTargets, ScreenIsWrittenWhenTheScriptEndsTheProgram) {
  const Result r = Vzt("--headless --keys \"Esc Esc\" --screen " + Path("s.txt"));
  EXPECT_EQ(r.Code, 0) << r.Out;
  EXPECT_TRUE(fs::exists(Path("s.txt")));
}

// Exit code 1 exactly, the one --help gives to output that could not be
// written (2 would be bad input, which this is not).
TEST_F(OutputTargets, FailedWritesToStandardOutputAreErrors) {
  for (const char* args : {"--list", "--help", "--version"}) {
    SCOPED_TRACE(args);
    const Result r = clitest::Shell(std::string(VZT_BINARY) + " " + args + " 2>&1 >/dev/full");
    EXPECT_EQ(r.Code, 1) << r.Out;
    EXPECT_NE(r.Out.find("write error"), std::string::npos) << r.Out;
  }
}

}  // namespace
