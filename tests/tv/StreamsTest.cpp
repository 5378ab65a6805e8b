// The framework's DOS file stream (the archive reads through it): open
// modes, positions, and the error state that stops every reader.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempFiles.h"
#include "tv/Streams.h"

using support::ReadBytes;
using support::TTempDir;
using support::WriteBytes;

namespace {

std::string Read(tv::TStream& s, std::size_t count) {
  // The buffer starts as 0x55 bytes, so zeros in the result prove that the stream wrote them; a
  // read that left the buffer alone would show as 'U's.
  std::string b(count, '\x55');
  s.Read(b.data(), count);
  return b;
}

TEST(DosStreamTest, ReadsSeeksAndReportsPositionAndSize) {
  TTempDir dir;
  WriteBytes(dir.File("F"), "0123456789");
  tv::TDosStream s(dir.File("F"), tv::stOpenRead);
  ASSERT_EQ(s.Status, tv::stOk);
  EXPECT_EQ(s.GetSize(), 10);
  EXPECT_EQ(Read(s, 4), "0123");
  EXPECT_EQ(s.GetPos(), 4);
  s.Seek(8);
  EXPECT_EQ(Read(s, 2), "89");
  EXPECT_EQ(s.GetPos(), 10);
  EXPECT_EQ(s.Status, tv::stOk);  // ending exactly at the end is no error
}

TEST(DosStreamTest, ShortReadFillsZerosAndKillsTheStream) {
  TTempDir dir;
  WriteBytes(dir.File("F"), "abc");
  tv::TDosStream s(dir.File("F"), tv::stOpenRead);
  s.Seek(1);
  // Two bytes remain from position 1, so a read of five gives "bc" and three zeros. The explicit
  // length 5 keeps those NULs in the expected string.
  EXPECT_EQ(Read(s, 5), std::string("bc\0\0\0", 5));
  EXPECT_EQ(s.Status, tv::stReadError);
  EXPECT_EQ(s.ErrorInfo, 0);
  EXPECT_EQ(s.GetPos(), -1);
  EXPECT_EQ(s.GetSize(), -1);
  // In the error state a seek is ignored and a read only fills zeros. Reset makes the position
  // readable again: it is 3, where the short read ran out of file, and would be 0 had this seek
  // worked.
  s.Seek(0);
  EXPECT_EQ(Read(s, 2), std::string(2, '\0'));
  EXPECT_EQ(s.Status, tv::stReadError);
  s.Reset();
  EXPECT_EQ(s.GetPos(), 3);  // the seek above did nothing
}

TEST(DosStreamTest, FailedSystemReadIsStError) {
  TTempDir dir;
  // A directory opens read-only but cannot be read.
  tv::TDosStream s(dir.Path.string(), tv::stOpenRead);
  ASSERT_EQ(s.Status, tv::stOk);
  EXPECT_EQ(Read(s, 3), std::string(3, '\0'));
  EXPECT_EQ(s.Status, tv::stError);
  EXPECT_EQ(s.ErrorInfo, tv::dosAccessDenied);
  EXPECT_EQ(s.GetPos(), -1);
}

TEST(DosStreamTest, OpenFailuresAreStInitErrorWithTheDosError) {
  TTempDir dir;
  struct {
    std::string Name;
    uint16_t Mode;
    int16_t Info;
  } cases[] = {
      {dir.File("MISSING"), tv::stOpenRead, tv::dosFileNotFound},
      {dir.File("NO/SUCH/DIR"), tv::stCreate, tv::dosFileNotFound},
      {dir.File("F"), 0x3D07, tv::dosInvalidAccessCode},
      {dir.File("F") + std::string(1, '\0') + "x", tv::stCreate, tv::dosPathNotFound},
  };
  for (const auto& c : cases) {
    tv::TDosStream s(c.Name, c.Mode);
    EXPECT_EQ(s.Status, tv::stInitError) << c.Name;
    EXPECT_EQ(s.ErrorInfo, c.Info) << c.Name;
    EXPECT_EQ(Read(s, 1), std::string(1, '\0'));
    EXPECT_EQ(s.GetPos(), -1);
  }
  // Neither the bad mode nor the name with a NUL in it may create F; a name cut at the NUL would
  // be exactly that path.
  EXPECT_FALSE(std::filesystem::exists(dir.File("F")));
}

TEST(DosStreamTest, CreateWritesAndTruncates) {
  TTempDir dir;
  WriteBytes(dir.File("F"), "old contents");
  {
    tv::TDosStream s(dir.File("F"), tv::stCreate);
    ASSERT_EQ(s.Status, tv::stOk);
    EXPECT_EQ(s.GetSize(), 0);  // an existing file is overwritten
    s.Write("hello world", 11);
    s.Seek(5);
    // Truncate cuts at the current position: 11 bytes were written, and the seek to 5 leaves
    // "hello".
    s.Truncate();
    EXPECT_EQ(s.Status, tv::stOk);
  }
  EXPECT_EQ(ReadBytes(dir.File("F")), "hello");
  // stOpen keeps the contents and allows both reading and writing; the "!" written at 5, the end
  // of the file, extends it to six bytes.
  tv::TDosStream rw(dir.File("F"), tv::stOpen);
  rw.Seek(5);
  rw.Write("!", 1);
  rw.Seek(0);
  EXPECT_EQ(Read(rw, 6), "hello!");
}

TEST(DosStreamTest, WriteToAReadOnlyStreamIsStError) {
  TTempDir dir;
  WriteBytes(dir.File("F"), "abc");
  tv::TDosStream s(dir.File("F"), tv::stOpenRead);
  s.Write("x", 1);
  EXPECT_EQ(s.Status, tv::stError);
  EXPECT_EQ(s.ErrorInfo, tv::dosInvalidHandle);
  EXPECT_EQ(ReadBytes(dir.File("F")), "abc");
}

TEST(DosStreamTest, NegativeSeekIsStError) {
  TTempDir dir;
  WriteBytes(dir.File("F"), "abc");
  tv::TDosStream s(dir.File("F"), tv::stOpenRead);
  s.Seek(-1);
  EXPECT_EQ(s.Status, tv::stError);
  // This -1 is the answer of a stream in error, not the position asked for.
  EXPECT_EQ(s.GetPos(), -1);
}

}  // namespace
