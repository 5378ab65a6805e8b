// Replacing a file whole, and failing for real: a directory in the way of
// the rename, a file size limit, a full file system.  After a failure the old
// file is as it was and no temporary file is left beside it.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "util/Files.h"

namespace {

namespace fs = std::filesystem;
using util::WriteFileAtomically;  // the helper under test

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs body in a child process (so a limit or a mount stays there) and
// returns its exit code.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What a save in a child reports through its exit code.
constexpr int Saved = 0, FailedWithTheErrno = 1, FailedOtherwise = 2;

class AtomicSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vzt-save-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(AtomicSave, ReplacesTheFileWholeWithTheUsualMode) {
  const fs::path target = dir_ / "FIRE";
  WriteAll(target, std::string(5000, 'o'));
  std::string error;
  const mode_t mask = umask(022);
  ASSERT_TRUE(WriteFileAtomically(target.string(), "new\r\ntext\r\n", error)) << error;
  umask(mask);
  EXPECT_EQ(ReadAll(target), "new\r\ntext\r\n");  // nothing of the longer old file remains
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"FIRE"});
}

TEST_F(AtomicSave, ADirectoryInTheWayIsRefusedAndLeavesNoTemporaryFile) {
  const fs::path target = dir_ / "FIRE";
  fs::create_directory(target);
  WriteAll(target / "inside", "kept");
  std::string error;
  int osError = 0;
  EXPECT_FALSE(WriteFileAtomically(target.string(), "text", error, &osError));
  EXPECT_EQ(osError, EISDIR);
  EXPECT_EQ(error, "cannot write " + target.string() + ": it is a directory, not a file name");
  EXPECT_EQ(ReadAll(target / "inside"), "kept");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"FIRE"});
}

// A file with another mounted over it cannot be renamed over (EBUSY): the
// temporary file, already written, must go, and the file stays.
TEST_F(AtomicSave, AFailedRenameLeavesTheOldFileAndNoTemporaryFile) {
  if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
  const fs::path target = dir_ / "FIRE", other = dir_ / "OTHER";
  WriteAll(target, "old");
  WriteAll(other, "mounted");
  if (mount(other.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
  std::string error;
  int osError = 0;
  const bool written = WriteFileAtomically(target.string(), "text", error, &osError);
  const std::vector<std::string> names = Names(dir_);
  umount(target.c_str());
  EXPECT_FALSE(written);
  EXPECT_EQ(osError, EBUSY) << error;
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(names, (std::vector<std::string>{"FIRE", "OTHER"}));
}

TEST_F(AtomicSave, AFileSizeLimitFailsTheWriteAndTheOldFileSurvives) {
  // The limit holds for root too.  The limit's signal would end the process;
  // ignored, the write fails with EFBIG instead.
  const fs::path target = dir_ / "FIRE";
  const std::string old(1000, 'o');
  WriteAll(target, old);
  const int code = InChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return FailedOtherwise;
    std::string error;
    int osError = 0;
    if (WriteFileAtomically(target.string(), std::string(64000, 'n'), error, &osError)) return Saved;
    return osError == EFBIG ? FailedWithTheErrno : FailedOtherwise;
  });
  EXPECT_EQ(code, FailedWithTheErrno);
  EXPECT_EQ(ReadAll(target), old);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"FIRE"});
}

TEST_F(AtomicSave, AFullFileSystemFailsTheWriteAndTheOldFileSurvives) {
  // A 64 KB tmpfs of the child's own (a mount namespace of its own, so
  // nothing outside sees it); mounting it takes root.
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system takes root; the size limit case covers the write";
  const fs::path mnt = dir_ / "small";
  fs::create_directory(mnt);
  const std::string old(1000, 'o');
  enum { NoMount = 10, NoOldFile };
  const int code = InChild([&]() -> int {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
      return NoMount;
    const fs::path target = mnt / "FIRE";
    WriteAll(target, old);
    if (ReadAll(target) != old) return NoOldFile;
    std::string error;
    int osError = 0;
    const bool saved = WriteFileAtomically(target.string(), std::string(200000, 'n'), error, &osError);
    // Only the child sees the mount: it checks what is left there and
    // reports a survivor that differs as a plain failure.
    if (ReadAll(target) != old || Names(mnt) != std::vector<std::string>{"FIRE"}) return FailedOtherwise;
    if (saved) return Saved;
    return osError == ENOSPC ? FailedWithTheErrno : FailedOtherwise;
  });
  if (code == NoMount) GTEST_SKIP() << "this machine lets no test mount a file system";
  EXPECT_EQ(code, FailedWithTheErrno) << "a full file system must fail the save, keep the old file whole "
                                         "and leave no temporary file";
}

// Two files go together: when the second cannot be renamed over (a file
// mounted over its target: EBUSY), the first, already renamed, is put back
// as it was, the same file (its inode), or removed when there was none.
TEST_F(AtomicSave, WhenTheSecondRenameFailsTheFirstFileIsPutBack) {
  if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
  const fs::path first = dir_ / "first", second = dir_ / "second", other = dir_ / "OTHER";
  enum { NoMount = 10 };
  for (const bool firstExisted : {true, false}) {
    SCOPED_TRACE(firstExisted ? "the first file existed" : "the first file was new");
    fs::remove(first);
    if (firstExisted) WriteAll(first, "old first");
    WriteAll(second, "old second");
    WriteAll(other, "mounted");
    struct stat before {};
    stat(first.c_str(), &before);
    const int code = InChild([&]() -> int {
      if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount(other.c_str(), second.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return NoMount;
      std::string error;
      int osError = 0;
      const bool written =
          util::WriteFiles({{first.string(), "new first"}, {second.string(), "new second"}}, error, &osError);
      if (written) return Saved;
      return osError == EBUSY ? FailedWithTheErrno : FailedOtherwise;
    });
    if (code == NoMount) GTEST_SKIP() << "this machine lets no test mount a file system";
    EXPECT_EQ(code, FailedWithTheErrno);
    if (firstExisted) {
      EXPECT_EQ(ReadAll(first), "old first");
      struct stat after {};
      ASSERT_EQ(stat(first.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << "the first file is another one now";
      EXPECT_EQ(Names(dir_), (std::vector<std::string>{"OTHER", "first", "second"}));
    } else {
      EXPECT_EQ(Names(dir_), (std::vector<std::string>{"OTHER", "second"}));
    }
    EXPECT_EQ(ReadAll(second), "old second");
  }
}

// The temporary name adds to the file's: a name as long as the system
// allows still gets a temporary file of a shorter name.
TEST_F(AtomicSave, NamesAsLongAsTheSystemAllowsAreWritten) {
  for (const std::size_t length : {240u, 248u, 255u}) {
    SCOPED_TRACE(length);
    const fs::path target = dir_ / std::string(length, 'n');
    WriteAll(target, "old");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target.string(), "new", error)) << error;
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(Names(dir_), std::vector<std::string>{target.filename().string()});
    fs::remove(target);
  }
  std::string error;
  int osError = 0;
  EXPECT_FALSE(WriteFileAtomically((dir_ / std::string(256, 'n')).string(), "new", error, &osError));
  EXPECT_EQ(osError, ENAMETOOLONG) << error;
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
