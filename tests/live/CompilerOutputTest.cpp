// The compiler's output made readable where the learner looks.
#include "live/CompilerOutput.h"

#include <gtest/gtest.h>

namespace {

// What g++ says, in a UTF-8 locale, for a typo in FIRE built live.
const std::string Typo =
    "In file included from /tmp/vzt-live-Ab12/pch/live.h:7,\n"
    "                 from <command-line>:\n"
    "FIRE: In function \xE2\x80\x98void UnitFIRE()\xE2\x80\x99:\n"
    "FIRE:93:1: error: \xE2\x80\x98oops\xE2\x80\x99 was not declared in this scope\n"
    "   93 | oops   RegisterEffect(\"FIRE\", RunFire, 1);\n"
    "      | ^~~~\n"
    "/tmp/vzt-live-Ab12/pch/live.h:7:10: note: in a header of the build\n"
    "/usr/include/vzt/DEMOVGA.h:40:6: note: \xE2\x80\x9CInitVGA\xE2\x80\x9D declared here\n"
    "FIRE:95:3: error: a second error\n";

// FirstError reduces a log to one line: the first error as file, line and message, without the
// column or the words "error:" and "fatal error:". Warnings before it are passed over. An
// undefined reference wins over the linker's closing "collect2: error:", a driver's error stays
// whole, and a log with no error gives its last line that is not blank, or an empty string if
// there is none.
TEST(FirstError, IsTheCompilersFirstWithItsFileAndLine) {
  struct Case {
    // Names the case in a failure's message.
    const char* What;
    std::string Log;
    std::string First;
  } cases[] = {
      {"a typo", Typo, "FIRE:93: \xE2\x80\x98oops\xE2\x80\x99 was not declared in this scope"},
      {"a missing header",
       "FIRE:3:10: fatal error: nope.h: No such file or directory\n    3 | #include \"nope.h\"\n"
       "compilation terminated.\n",
       "FIRE:3: nope.h: No such file or directory"},
      {"a warning first", "FIRE:1:2: warning: #warning hello\nFIRE:2:9: error: expected primary-expression\n",
       "FIRE:2: expected primary-expression"},
      {"the linker",
       "/usr/bin/ld: /tmp/cc1.o: in function `RunFire()':\nFIRE:(.text+0x1): undefined reference to `Nope()'\n"
       "collect2: error: ld returned 1 exit status\n",
       "FIRE:(.text+0x1): undefined reference to `Nope()'"},
      {"the driver", "g++: error: unrecognized command-line option '-fnope'\n",
       "g++: error: unrecognized command-line option '-fnope'"},
      {"a crash, last words", "something\nthe compiler crashed\n\n", "the compiler crashed"},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(live::FirstError(c.Log), c.First) << c.What;
}

TEST(FirstError, ReadsMegabytesOnOneLine) {
  // A #warning of 100,000 letters, then an error: a recursive pattern
  // overflowed the stack on such lines.
  const std::string log = "FIRE:1:2: warning: #warning " + std::string(100000, 'x') + "\n" + "    1 | #warning " +
                          std::string(100000, 'x') + "\n" +
                          "FIRE:2:9: error: expected primary-expression before ';' token\n";
  EXPECT_EQ(live::FirstError(log), "FIRE:2: expected primary-expression before ';' token");
  // Here the error line itself is the long one.
  const std::string table = "FIRE:7:5: error: " + std::string(300000, '1') + "\n";
  // The message is kept in full, not shortened: 300,000 digits after the 8 characters of "FIRE:7:
  // ".
  EXPECT_EQ(live::FirstError(table).size(), 300000u + 8);
}

// ErrorLines takes the log, the build folder, the headers' folder, and the width and number of
// rows. From the sample log it keeps the first error and the note in the installed header, cut to
// its bare file name; the note under the build folder and the second error are dropped.
TEST(ErrorLines, TheLearnersFileOnlyPlainQuotesAndWrapped) {
  const auto lines = live::ErrorLines(Typo, "/tmp/vzt-live-Ab12", "/usr/include/vzt", 40, 6);
  // The first row is exactly 40 characters, so "scope" moves to the next, indented by two. The
  // typographic quotes have become plain ones.
  const std::vector<std::string> want = {
      "FIRE:93: 'oops' was not declared in this",
      "  scope",
      "DEMOVGA.h:40: note: \"InitVGA\" declared",
      "  here",
  };
  EXPECT_EQ(lines, want);
}

TEST(ErrorLines, ALongErrorIsWrappedToTheRowsAndSaysWhereTheRestIs) {
  std::string words;
  // The number makes each word distinct, and the space marks its end for the search for whole
  // words below.
  for (int i = 0; i < 2000; ++i) words += "word" + std::to_string(i) + " ";
  const auto lines = live::ErrorLines("FIRE:7:5: error: " + words + "\n", "/w", "/h", 78, 6);
  // The checks below index up to the sixth row, so a shorter result must stop the test here.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(lines[0].starts_with("FIRE:7: word0 word1 "));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 78u) << line;
  EXPECT_TRUE(lines[5].ends_with("(all of it on standard error)"));
  // Words are not cut: every line but the last ends with a whole one.
  for (std::size_t k = 0; k + 1 < lines.size(); ++k)
    EXPECT_TRUE(words.find(lines[k].substr(lines[k].rfind(' ') + 1) + " ") != std::string::npos) << lines[k];
  // Without a space, a line is cut where it must be.
  const auto solid = live::ErrorLines("FIRE:7:5: error: " + std::string(200, '1') + "\n", "/w", "/h", 78, 6);
  // The first row holds the 8 characters of "FIRE:7: " and 70 digits, the second an indent of 2
  // and 76 digits, which leaves 54 of the 200 for the third.
  ASSERT_EQ(solid.size(), 3u);
  EXPECT_EQ(solid[0].size(), 78u);
  EXPECT_EQ(solid[1], "  " + std::string(76, '1'));
}

// The log's only error lies under the build folder. The test fixes just that the folder's name is
// absent, not the wording or the number of rows.
TEST(ErrorLines, AnErrorOnlyInTheBuildFolderIsNotShownWithItsPath) {
  const auto lines = live::ErrorLines("/tmp/vzt-live-Ab12/pch/live.h:1:10: fatal error: DEMOVGA.h: No such file\n",
                                      "/tmp/vzt-live-Ab12", "/h", 78, 6);
  for (const std::string& line : lines) EXPECT_EQ(line.find("vzt-live"), std::string::npos) << line;
}

// The encoding is decided line by line, since one log can mix the compiler's own UTF-8 words with
// source lines quoted byte for byte.
TEST(LogAsUtf8, TheLearnersLinesQuotedFromACodePage866FileReadAsSuch) {
  // The five bytes are CP866 letters: 8Fh, ABh, A0h, ACh and EFh spell the word expected below.
  const std::string quoted = "   93 |   RegisterEffect(\"FIRE\", RunFire, 1, \"\x8F\xAB\xA0\xAC\xEF\"_866);\n";
  const std::string utf8 = "FIRE:93:1: error: \xE2\x80\x98oops\xE2\x80\x99 was not declared\n";
  // The CP866 line stands between two UTF-8 lines, so converting the whole log at once would spoil
  // the quotes around "oops", and converting nothing would leave the letters unreadable.
  EXPECT_EQ(live::LogAsUtf8(utf8 + quoted + utf8),
            utf8 + "   93 |   RegisterEffect(\"FIRE\", RunFire, 1, \"Пламя\"_866);\n" + utf8);
}

}  // namespace
