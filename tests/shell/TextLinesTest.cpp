// ReadTextLine: how a source text is cut into the lines the source window
// collects.
#include <gtest/gtest.h>

#include <vector>

#include "ArchiveFixture.h"
#include "shell/TextLines.h"
#include "tv/Streams.h"

using namespace archivetest;

namespace {

// Lines until the stream's end or its first error, as the window collects
// them.
std::vector<std::string> Lines(tv::TStream& s) {
  std::vector<std::string> out;
  while (s.GetPos() < s.GetSize() && s.Status == tv::stOk) out.emplace_back(shell::ReadTextLine(s).View());
  // A final CR LF yields one more, empty line: reading stops after the CR, so the LF is still
  // ahead of the position and the next call skips it and returns "". For "A\r\nB\r\n", B ends at
  // position 5 of 6. The Status check ends the loop on a failed stream.
  return out;
}

std::vector<std::string> LinesOf(const std::string& text) {
  TTempDir dir;
  WriteBytes(dir.File("T"), text);
  tv::TDosStream s(dir.File("T"), tv::stOpenRead);
  return Lines(s);
}

struct TCase {
  const char* What;
  std::string Text;
  std::vector<std::string> Lines;
};

TEST(ReadTextLineTest, CutsTextIntoLines) {
  const std::string x300(300, 'x');
  // The length 6 is given because the bytes hold a NUL, where a plain C string would end.
  const std::string bytes("\x8F\xE0\xA8\x00\x7F\xFF", 6);
  const std::string lfOnly = std::string(200, 'a') + "\n" + std::string(100, 'b') + "\n";
  // A line stops growing once it has 254 characters, yet a tab may take it to 255: 250 y's plus 8
  // spaces would be 258, so 5 spaces stay and 3 are dropped.
  const TCase cases[] = {
      {"CR LF with a final break", "A\r\nB\r\n", {"A", "B", ""}},
      {"CR LF without a final break", "A\r\nB", {"A", "B"}},
      {"size 0", "", {}},
      {"empty lines", "\r\n\r\nC", {"", "", "C"}},
      {"tab at the start", "\tx\r\n", {"        x", ""}},
      {"tab without tab stops", "ab\tc", {"ab        c"}},
      {"300 characters", x300 + "\r\n", {x300.substr(0, 254), x300.substr(254), ""}},
      {"a tab near 255 keeps what fits", std::string(250, 'y') + "\tz", {std::string(250, 'y') + "     ", "z"}},
      {"LF-only text runs on, split at 254",
       lfOnly,
       {std::string(200, 'a') + std::string(54, 'b'), std::string(46, 'b')}},
      {"a lone CR ends a line", "a\rb", {"a", "b"}},
      {"CP866 and control bytes are kept", bytes, {bytes}},
  };
  for (const TCase& c : cases) EXPECT_EQ(LinesOf(c.Text), c.Lines) << c.What;
}

TEST(ReadTextLineTest, StopsAtTheStreamSizeAskedOnce) {
  TTempDir dir;
  WriteBytes(dir.File("T"), "abcdef");
  tv::TDosStream s(dir.File("T"), tv::stOpenRead);
  // Reading starts at the current position, so "ab" is left out.
  s.Seek(2);
  EXPECT_EQ(shell::ReadTextLine(s).View(), "cdef");
  EXPECT_EQ(s.GetPos(), 6);
  EXPECT_EQ(s.Status, tv::stOk);  // it never reads past the size
  EXPECT_EQ(shell::ReadTextLine(s).View(), "");
}

TEST(ReadTextLineTest, ADeadStreamGivesABoundedLine) {
  TTempDir dir;
  WriteBytes(dir.File("T"), "ab");
  tv::TDosStream s(dir.File("T"), tv::stOpenRead);
  s.Seek(5);
  char c;
  // Position 5 is past the two bytes, so this read fails and sets the error status the test needs.
  s.Read(&c, 1);
  ASSERT_EQ(s.Status, tv::stReadError);
  // GetPos and GetSize are both -1: nothing to read.
  EXPECT_EQ(shell::ReadTextLine(s).View(), "");
}

TEST(ReadTextLineTest, ReadsAnArchiveEntryUnscrambled) {
  TTempDir dir;
  TOpenArchive archive(dir, PlainArchiveOf({{"DEMOVGA", "x"}, {"FIRE", "\x8F\xAB\xA0\xAC\xEF\r\n\tend.\r\n"}}));
  auto e = shell::TArchiveEntry::Init("FIRE");
  ASSERT_NE(e, nullptr);
  // The entry is read as a stream of its own, so the loop ends at the entry's size.
  EXPECT_EQ(Lines(*e), (std::vector<std::string>{"\x8F\xAB\xA0\xAC\xEF", "        end.", ""}));
  EXPECT_EQ(e->Status, tv::stOk);
}

}  // namespace
