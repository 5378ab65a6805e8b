// Where --raw, --png, --gif and --screen may write, and what they leave: a
// file is replaced whole or not at all, keeps its mode, is never written when
// it is read-only (also for root); devices, FIFOs and "-" are written
// directly, a name of an open descriptor through it; a directory is no file
// name; two outputs are two files, both written or neither; the exit code
// tells an output not written (1) from bad input (2).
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
#include "cli/Decode.h"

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
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // The file's inode: the same file, or another under its name.
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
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
    mode_t Mode;  // of an existing file; 0: none exists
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
      EXPECT_EQ(r.Code, 1) << r.Out;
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
    EXPECT_EQ(r.Code, 1) << r.Out;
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
  EXPECT_EQ(r.Code, 1) << r.Out;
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
  EXPECT_EQ(r.Code, 1) << r.Out;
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
  EXPECT_EQ(r.Code, 1) << r.Out;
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

// What vzt leaves in a file it writes through a shell redirection.
std::string Magic(const std::string& path, std::size_t n) { return decode::ReadFile(path).substr(0, n); }

constexpr const char* PngMagic = "\x89PNG\r\n\x1a\n";

// A name of one of the process's open descriptors is written through the
// descriptor, whatever it leads to (here a file the shell opened): the
// names stay as they were.  Links of our own to /proc/self/fd/1 stand in
// for /dev/stdout, which the next test replaces in a mount namespace.
TEST_F(OutputTargets, ANameOfAnOpenDescriptorIsWrittenThroughIt) {
  fs::create_symlink("/proc/self/fd/1", Path("out"));
  fs::create_symlink(Path("out"), Path("out-of-out"));
  const std::string got = Path("got");
  struct Case {
    std::string Args, Redirect, Starts;
  };
  const Case cases[] = {
      {"--render DEMOVGA --frame 1 --png " + Path("out"), ">", PngMagic},
      {"--render DEMOVGA --frame 1 --png " + Path("out-of-out"), ">", PngMagic},
      {"--render DEMOVGA --frame 1 --png /proc/self/fd/1", ">", PngMagic},
      {"--render DEMOVGA --frame 1 --png /proc/thread-self/fd/1", ">", PngMagic},
      {"--render DEMOVGA --frame 1 --png /dev/fd/1", ">", PngMagic},
      {"--render DEMOVGA --frame 1 --png /dev/fd/5", "5>", PngMagic},
      {"--render DEMOVGA --frame 1 --raw /dev/fd/5 --png " + Path("out"), "5>", std::string(15, '\0')},
      {"--render FIRE --gif " + Path("out") + " --from 1 --to 3", ">", "GIF89a"},
      {"--headless --keys Esc --screen " + Path("out"), ">", std::string(80, ' ') + "\n░"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    fs::remove(got);
    const Result r = clitest::Shell(std::string(VZT_BINARY) + " " + c.Args + " " + c.Redirect + got + " 2>&1");
    EXPECT_EQ(r.Code, 0) << r.Out;
    EXPECT_EQ(Magic(got, c.Starts.size()), c.Starts);
    EXPECT_TRUE(fs::is_symlink(Path("out")));
    EXPECT_EQ(fs::read_symlink(Path("out")), "/proc/self/fd/1");
    EXPECT_TRUE(fs::is_symlink(Path("out-of-out")));
  }
}

// A descriptor open only for reading takes no output, and that is known
// before the other output replaces anything: the old file stays whole (the
// same file, not a copy put back), and what standard input reads is as it was.
TEST_F(OutputTargets, AReadOnlyDescriptorIsRefusedBeforeTheOtherOutputIsReplaced) {
  for (const std::string& outputs :
       {"--raw " + Path("old") + " --png /dev/stdin", "--png /dev/fd/0 --raw " + Path("old"),
        "--png " + Path("old") + " --raw /proc/self/fd/0"}) {
    SCOPED_TRACE(outputs);
    Write(Path("old"), "old");
    Write(Path("in"), "input");
    const ino_t before = Inode(Path("old"));
    const Result r = Vzt("--render DEMOVGA --frame 1 " + outputs + " <" + Path("in"));
    EXPECT_EQ(r.Code, 1) << r.Out;
    EXPECT_NE(r.Out.find("Bad file descriptor"), std::string::npos) << r.Out;
    EXPECT_EQ(Read(Path("old")), "old");
    EXPECT_EQ(Inode(Path("old")), before) << "the old file was replaced";
    EXPECT_EQ(Read(Path("in")), "input");
    ExpectOnly({"old", "in"});
  }
}

// /dev/stdout and /dev/stderr themselves, in a mount namespace of the
// test's own with a /dev of its own: the real one is never at stake.
TEST_F(OutputTargets, DevStdoutAndStderrAreWrittenThroughTheirDescriptors) {
  if (geteuid() != 0) GTEST_SKIP() << "a mount namespace needs root";
  const std::string png = Path("o.png"), raw = Path("o.raw");
  const std::string vzt = std::string(VZT_BINARY) + " --render DEMOVGA --frame 1 ";
  const std::string script =
      "mount -t tmpfs none /dev || exit 99; "
      "ln -s /proc/self/fd/1 /dev/stdout; ln -s /proc/self/fd/2 /dev/stderr; " +
      vzt + "--png /dev/stdout >" + png + " && " + vzt + "--raw /dev/stderr 2>" + raw +
      " && test -L /dev/stdout && test -L /dev/stderr";
  const Result r = clitest::Shell("unshare --mount --propagation private sh -c '" + script + "' 2>&1");
  if (r.Code == 99 || r.Out.find("unshare failed") != std::string::npos)
    GTEST_SKIP() << "no mount namespace here: " << r.Out;
  EXPECT_EQ(r.Code, 0) << r.Out;
  EXPECT_EQ(Magic(png, 8), PngMagic);
  EXPECT_EQ(Read(raw).size(), RawSize);
}

// Two outputs that are one file (by name or by device and inode) are bad
// input, refused before anything is written.
TEST_F(OutputTargets, TwoOutputsThatAreOneFileAreBadInput) {
  Write(Path("a"), "old");
  fs::create_hard_link(Path("a"), Path("hard"));
  fs::create_symlink("/proc/self/fd/1", Path("out"));
  const std::string render = "--render DEMOVGA --frame 1 ";
  const std::string cases[] = {
      render + "--raw " + Path("new") + " --png " + Path("new"),
      render + "--raw " + Path("new") + " --png " + dir_.string() + "/./new",
      render + "--raw " + Path("a") + " --png " + Path("hard"),
      render + "--raw - --png /dev/stdout",
      render + "--raw - --png " + Path("out"),
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    const Result r = clitest::Shell(std::string(VZT_BINARY) + " " + args + " 2>&1 >/dev/null");
    EXPECT_EQ(r.Code, 2) << r.Out;
    EXPECT_NE(r.Out.find("are the same file"), std::string::npos) << r.Out;
    EXPECT_EQ(Read(Path("a")), "old");
    ExpectOnly({"a", "hard", "out"});
  }
}

// 1 for every output that could not be written, 2 for bad command-line
// input only.
TEST_F(OutputTargets, ExitCodesTellAnOutputNotWrittenFromBadInput) {
  Write(Path("ro"), "old");
  ASSERT_EQ(chmod(Path("ro").c_str(), 0444), 0);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const std::string render = "--render DEMOVGA --frame 1 ";
  struct Case {
    std::string Args, After;  // After: redirections after standard error's
    int Code;
    std::string Says;
  };
  const Case cases[] = {
      {render + "--png /dev/full", "", 1, "No space left"},
      {render + "--png " + Path("nodir/x.png"), "", 1, "No such file"},
      {render + "--png /proc/vzt-f.png", "", 1, "/proc/vzt-f.png"},  // even root cannot
      {render + "--png -", " >/dev/full", 1, "No space left"},
      {render + "--raw " + Path("ro"), "", 1, "read-only"},
      {render + "--raw " + dir_.string(), "", 1, "directory"},
      {render + "--raw " + Path("fifo"), "", 1, "no process reads from it"},
      {render + "--raw /dev/fd/9", "", 1, "Bad file descriptor"},
      {render + "--raw /dev/stdin", " </dev/null", 1, "Bad file descriptor"},
      {"--render FIRE --gif /dev/full --from 1 --to 2", "", 1, "No space left"},
      {"--headless --keys Esc --screen /dev/full", "", 1, "No space left"},
      {"--list", " >/dev/full", 1, "write error"},
      {render + "--raw " + Path("x") + " --png " + Path("x"), "", 2, "same file"},
      {render, "", 2, "--png FILE"},
      {"--render NOSUCH --frame 1 --png " + Path("x"), "", 2, "DEMOVGA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args + c.After);
    const Result r = clitest::Shell(std::string(VZT_BINARY) + " " + c.Args + " 2>&1" + c.After);
    EXPECT_EQ(r.Code, c.Code) << r.Out;
    EXPECT_NE(r.Out.find(c.Says), std::string::npos) << r.Out;
    EXPECT_EQ(Read(Path("ro")), "old");
    ExpectOnly({"ro", "fifo"});
  }
}

// A directory of root's, with the mode given, that nobody can reach.
std::string SharedDirectory(const fs::path& dir, const std::string& name, mode_t mode) {
  const fs::path d = dir / name;
  fs::create_directory(d);
  chmod(dir.c_str(), 0755);
  chmod(d.c_str(), mode);
  return d.string();
}

// Runs a shell command as the user nobody (the suite runs as root in CI),
// from the root directory, which nobody can always enter.
Result AsNobody(const std::string& cmd) {
  return clitest::Shell("cd / && setpriv --reuid=65534 --regid=65534 --clear-groups sh -c '" + cmd + "' 2>&1");
}

// The program under test where nobody can run it.  A checkout in a private
// folder (root's home is 0700) is out of nobody's reach, so it runs a copy
// in the test's own directory; empty, with why, when nobody cannot reach
// even that (a private TMPDIR).
std::string NobodysVzt(const fs::path& dir, std::string& why) {
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  chmod(dir.c_str(), 0755);
  chmod(bin.c_str(), 0755);
  fs::copy_file(VZT_BINARY, bin / "vzt", fs::copy_options::overwrite_existing);
  chmod((bin / "vzt").c_str(), 0755);
  const Result r = AsNobody((bin / "vzt").string() + " --version");
  if (r.Code == 0) return (bin / "vzt").string();
  why = "the user nobody cannot run a copy of vzt in " + dir.string() + " (is a folder above it private?): " + r.Out;
  return "";
}

// As a user in a shared (sticky) directory, where one target is someone
// else's file: that output fails, in either order, and the other is not put
// in place, so both old files stay whole and nothing is left beside them.
TEST_F(OutputTargets, ASecondOutputThatFailsLeavesTheFirstOldFileWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's file and a drop to nobody need root";
  std::string why;
  const std::string vzt = NobodysVzt(dir_, why);
  if (vzt.empty()) GTEST_SKIP() << why;
  const std::string shared = SharedDirectory(dir_, "shared", 01777);
  Write(shared + "/theirs.png", "theirs");
  ASSERT_EQ(chmod((shared + "/theirs.png").c_str(), 0666), 0);
  ASSERT_EQ(AsNobody("echo mine > " + shared + "/mine.raw").Code, 0);
  const ino_t before = Inode(shared + "/mine.raw");
  for (const std::string& order : {"--raw " + shared + "/mine.raw --png " + shared + "/theirs.png",
                                   "--png " + shared + "/mine.raw --raw " + shared + "/theirs.png"}) {
    SCOPED_TRACE(order);
    const Result r = AsNobody(vzt + " --render DEMOVGA --frame 1 " + order);
    EXPECT_EQ(r.Code, 1) << r.Out;
    EXPECT_NE(r.Out.find("cannot write " + shared + "/theirs.png"), std::string::npos) << r.Out;
  }
  EXPECT_EQ(Read(shared + "/mine.raw"), "mine\n");
  EXPECT_EQ(Inode(shared + "/mine.raw"), before) << "mine.raw was replaced";
  EXPECT_EQ(Read(shared + "/theirs.png"), "theirs");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(shared)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"mine.raw", "theirs.png"}));
}

// A file one may write in a directory one may not is written in place, as
// `echo > file` would; a new file there cannot be made.
TEST_F(OutputTargets, AWritableFileInADirectoryWeMayNotWriteIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "a directory of root's and a drop to nobody need root";
  std::string why;
  const std::string vzt = NobodysVzt(dir_, why);
  if (vzt.empty()) GTEST_SKIP() << why;
  const std::string locked = SharedDirectory(dir_, "locked", 0755);
  Write(locked + "/f.raw", std::string(100000, 'o'));  // longer than the frame: cut to it
  ASSERT_EQ(chmod((locked + "/f.raw").c_str(), 0666), 0);
  const ino_t before = Inode(locked + "/f.raw");
  Result r = AsNobody(vzt + " --render DEMOVGA --frame 1 --raw " + locked + "/f.raw");
  EXPECT_EQ(r.Code, 0) << r.Out;
  const std::string raw = Read(locked + "/f.raw");
  EXPECT_EQ(raw.size(), RawSize);
  EXPECT_EQ(raw[320 * 15 + 7], 15);
  EXPECT_EQ(Inode(locked + "/f.raw"), before) << "the file was replaced, not written in place";
  r = AsNobody(vzt + " --render DEMOVGA --frame 1 --raw " + locked + "/new.raw");
  EXPECT_EQ(r.Code, 1) << r.Out;
  EXPECT_NE(r.Out.find("Permission denied"), std::string::npos) << r.Out;
  EXPECT_FALSE(fs::exists(locked + "/new.raw"));
  // A GIF, written as it goes to a file of its own, is copied in whole: the
  // same bytes as one written anywhere else, however long the old file was.
  Write(locked + "/f.gif", std::string(1000000, 'o'));
  ASSERT_EQ(chmod((locked + "/f.gif").c_str(), 0666), 0);
  const std::string gif = " --render FIRE --from 1 --to 5 --gif ";
  r = AsNobody(vzt + gif + locked + "/f.gif");
  EXPECT_EQ(r.Code, 0) << r.Out;
  ASSERT_EQ(Vzt(gif + Path("elsewhere.gif")).Code, 0);
  const std::string written = Read(locked + "/f.gif");
  EXPECT_EQ(written.substr(0, 6), "GIF89a");
  EXPECT_EQ(written, Read(Path("elsewhere.gif"))) << "the GIF written in place is not whole";
}

// With one output written in place and the other replaced, a failure of the
// write in place (past the file size limit here) puts back the replaced one:
// the old file under its name, nothing left beside it.
TEST_F(OutputTargets, AFailedWriteInPlacePutsBackTheReplacedOutput) {
  if (geteuid() != 0) GTEST_SKIP() << "a directory of root's and a drop to nobody need root";
  std::string why;
  const std::string vzt = NobodysVzt(dir_, why);
  if (vzt.empty()) GTEST_SKIP() << why;
  const std::string locked = SharedDirectory(dir_, "locked", 0755);
  const std::string open = SharedDirectory(dir_, "open", 0777);
  Write(locked + "/f.raw", "old raw");
  ASSERT_EQ(chmod((locked + "/f.raw").c_str(), 0666), 0);
  ASSERT_EQ(AsNobody("echo old png > " + open + "/f.png").Code, 0);
  const ino_t before = Inode(open + "/f.png");
  // 20 KB: the PNG (1 KB) is written, the raw frame (63 KB) is not.
  const Result r = AsNobody("trap \"\" XFSZ; ulimit -f 40; " + vzt + " --render DEMOVGA --frame 1 --raw " + locked +
                            "/f.raw --png " + open + "/f.png");
  EXPECT_EQ(r.Code, 1) << r.Out;
  EXPECT_NE(r.Out.find("cannot write " + locked + "/f.raw"), std::string::npos) << r.Out;
  EXPECT_EQ(Read(open + "/f.png"), "old png\n");
  EXPECT_EQ(Inode(open + "/f.png"), before) << "f.png is not the old file";
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(open)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"f.png"}));
}

}  // namespace
