// The source window for a learner: search (F7 asks, Shift-F7 finds the next
// place), line numbers (F5), and the status line that names those keys.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "cli/RunVzt.h"
#include "shell/ArchiveFixture.h"
#include "shell/SourceWindowFixture.h"

namespace {

using sourcewindow::Show;
using sourcewindow::TShown;

TEST(FindInLine, IgnoresTheCaseOfLatinAndCyrillicLetters) {
  const std::string line(vga::Utf8ToCp866("Сектор Газа: int Main(); // main"));
  const struct {
    std::string Pattern;
    int From, At;
  } cases[] = {
      {"main", 0, 17},                   // Latin, another case
      {"main", 18, 28},                  // from a column on: the next one
      {vga::Utf8ToCp866("газа"), 0, 7},  // Cyrillic capitals against small letters
      {vga::Utf8ToCp866("СЕКТОР"), 0, 0},
      {"mains", 0, -1},
      {"", 0, -1},  // nothing to look for
      {"main", 29, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(vga::Cp866ToUtf8(c.Pattern) + " from " + std::to_string(c.From));
    EXPECT_EQ(shell::FindInLine(line, c.Pattern, c.From), c.At);
  }
}

class SourceSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path);
    // 60 lines: "needle" on line 3 (in view), 40 and, in capitals, 50.
    for (int i = 1; i <= 60; ++i) {
      std::string line = "line " + std::to_string(i);
      if (i == 3) line += " a needle here";
      if (i == 40) line = "needle at forty";
      if (i == 50) line = "   NEEDLE at fifty";
      text_ += line + "\r\n";
    }
    // PINS: two finds on one line, a decoy "needle" before "a needle", and
    // a find on the first line below the window's 21.
    std::string pins;
    for (int i = 1; i <= 60; ++i) {
      std::string line = "line " + std::to_string(i);
      if (i == 2) line = "pin one, pin two";
      if (i == 5) line = "needle alone";
      if (i == 8) line = "with a needle";
      if (i == 22) line = "a thimble below";
      pins += line + "\r\n";
    }
    archive_ = std::make_unique<archivetest::TOpenArchive>(
        dir_, archivetest::PlainArchiveOf({{"NOTE", text_}, {"PINS", pins}}));
  }
  void TearDown() override {
    archive_.reset();
    std::filesystem::current_path(old_);
  }
  // The attribute of column col of source line i on the screen.
  static uint8_t AttrAt(const TShown& s, int i, int col) { return s.Cells[(2 + i) * 80 + 1 + col].Attr; }

  archivetest::TTempDir dir_;
  std::filesystem::path old_;
  std::string text_;
  std::unique_ptr<archivetest::TOpenArchive> archive_;
};

TEST_F(SourceSearch, F7FindsShiftF7GoesOnAndRoundAndTheFindIsMarked) {
  const struct {
    const char* Keys;
    std::string TopLine;  // the text the window's first row shows
    int Row, Col;         // where the marked place is on the screen (row -1: nowhere)
  } cases[] = {
      // In view: nothing scrolls, the place is marked.
      {"F7 n e e d l e Enter", "line 1", 2, 9},
      // Out of view: the window scrolls to it.
      {"F7 n e e d l e Enter Shift-F7", "needle at forty", 0, 0},
      // In view once more (the window cannot scroll past its end): marked there.
      {"F7 n e e d l e Enter Shift-F7 Shift-F7", "needle at forty", 10, 3},
      // Round from the end to the start.
      {"F7 n e e d l e Enter Shift-F7 Shift-F7 Shift-F7", "line 3 a needle here", 0, 9},
      // The prompt takes Backspace; Shift-F7 with no text yet asks for one.
      {"Shift-F7 n e x Backspace e d l e Enter", "line 1", 2, 9},
      // F7 again offers the last text: Enter takes it (from the top line again).
      {"F7 n e e d l e Enter F7 Enter", "line 1", 2, 9},
      // Esc leaves the prompt, not the window.
      {"F7 n e Esc", "line 1", -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    const TShown s = Show("NOTE", c.Keys);
    ASSERT_TRUE(s.WindowOpened) << s.Row(1);
    std::string top = c.TopLine;
    top.resize(78, ' ');
    EXPECT_EQ(s.Line(0), top);
    const uint8_t plain = AttrAt(s, 1, 0);
    int marked = 0;
    for (int i = 0; i < 21; ++i)
      for (int col = 0; col < 78; ++col)
        if (AttrAt(s, i, col) != plain) {
          ++marked;
          EXPECT_EQ(i, c.Row) << "marked at column " << col;
          EXPECT_GE(col, c.Col);
          EXPECT_LT(col, c.Col + 6);
        }
    EXPECT_EQ(marked, c.Row < 0 ? 0 : 6) << "the six letters of the find are marked";
    EXPECT_EQ(s.Row(22).find("Найти"), std::string::npos) << "the prompt stayed: " << s.Row(22);
  }
}

// Where a find lands as the learner sees it: the window's first line, and
// the marked cells, which hold exactly the text looked for.
TEST_F(SourceSearch, EachFindIsMarkedOnItsOwnTextInView) {
  const struct {
    const char* Keys;
    const char* TopLine;
    int Row, Col;      // the marked text's first cell: window row, interior column
    const char* Text;  // what the marked cells hold
  } cases[] = {
      {"F7 p i n Enter", "line 1", 1, 0, "pin"},
      // The next place on the same line comes before the lines after it.
      {"F7 p i n Enter Shift-F7", "line 1", 1, 9, "pin"},
      // With the line numbers on, the mark is on the text, past the gutter.
      {"F5 F7 p i n Enter Shift-F7", "", 1, 12, "pin"},
      // The line just below the window is scrolled into view.
      {"F7 t h i m b l e Enter", "a thimble below", 0, 2, "thimble"},
      // A space typed in the prompt is part of the text.
      {"F7 a Space n e e d l e Enter", "line 1", 7, 5, "a needle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    const TShown s = Show("PINS", c.Keys);
    ASSERT_TRUE(s.WindowOpened) << s.Row(1);
    if (*c.TopLine) {
      EXPECT_EQ(s.Line(0).substr(0, std::strlen(c.TopLine)), c.TopLine);
    }
    const uint8_t mark = AttrAt(s, c.Row, c.Col);
    EXPECT_NE(mark, AttrAt(s, 20, 77)) << "nothing is marked";
    std::string under;
    int marked = 0;
    for (int i = 0; i < 21; ++i)
      for (int col = 0; col < 78; ++col)
        if (AttrAt(s, i, col) == mark) {
          ++marked;
          if (i == c.Row) under += static_cast<char>(s.Cells[(2 + i) * 80 + 1 + col].Char);
        }
    EXPECT_EQ(under, c.Text) << "the mark is not on the find: " << s.Row(2 + c.Row);
    EXPECT_EQ(marked, static_cast<int>(std::strlen(c.Text))) << "cells elsewhere are marked";
  }
}

// The line numbers are told from the text by a colour of their own.
TEST_F(SourceSearch, TheLineNumbersHaveAColourOfTheirOwn) {
  const TShown s = Show("NOTE", "F5");
  ASSERT_EQ(s.Line(0).substr(0, 10), " 1 line 1 ");
  EXPECT_NE(AttrAt(s, 0, 1), AttrAt(s, 0, 3)) << "the number 1 has the text's colour";
  EXPECT_EQ(AttrAt(s, 0, 1), AttrAt(s, 9, 0)) << "the numbers 1 and 10 differ in colour";
  EXPECT_EQ(AttrAt(s, 0, 3), AttrAt(s, 9, 3)) << "the text's colour changed";
}

TEST_F(SourceSearch, ThePromptAndANoteSayWhatGoesOnAndTheNoteGoesWithTheNextKey) {
  // On the window's last text row, over the text.
  TShown s = Show("NOTE", "F7 n e e");
  EXPECT_NE(s.Row(22).find("Найти: nee"), std::string::npos) << s.Row(22);
  s = Show("NOTE", "F7 h a y Enter");
  EXPECT_NE(s.Row(22).find("Не найдено: hay"), std::string::npos) << s.Row(22);
  // The next key acts as always (PgDn scrolls) and takes the note away.
  s = Show("NOTE", "F7 h a y Enter PgDn");
  EXPECT_EQ(s.Row(22).find("Не найдено"), std::string::npos) << s.Row(22);
  EXPECT_EQ(s.Line(0).substr(0, 8), "line 21 ");
}

TEST_F(SourceSearch, F5NumbersTheLinesAndTheStatusLineNamesTheKeys) {
  TShown s = Show("NOTE", "F5");
  // 61 lines in the collection: two digits and a space.
  EXPECT_EQ(s.Line(0).substr(0, 10), " 1 line 1 ");
  EXPECT_EQ(s.Line(9).substr(0, 11), "10 line 10 ");
  s = Show("NOTE", "F5 PgDn");
  EXPECT_EQ(s.Line(0).substr(0, 11), "21 line 21 ");
  s = Show("NOTE", "F5 F5");
  EXPECT_EQ(s.Line(0).substr(0, 7), "line 1 ");
  // F4 is named only where the program can edit live.
  for (const char* key : {"F2 Сохранить", "F7 Найти", "Shift-F7 Дальше", "F5 Номера", "Esc Закрыть"})
    EXPECT_NE(s.Row(24).find(key), std::string::npos) << key << " is not named: " << s.Row(24);
  EXPECT_EQ(s.Row(24).find("F4"), std::string::npos) << "F4 named with no live editing: " << s.Row(24);
  shell::SetLiveEditor([](const std::string&) { return std::string(); });
  s = Show("NOTE", "");
  shell::SetLiveEditor(nullptr);
  EXPECT_NE(s.Row(24).find("F4 Изменить"), std::string::npos) << "F4 is not named: " << s.Row(24);
  // The window's keys go with the window: back in the group dialog the
  // status line is the program's own again.
  const clitest::Result r = clitest::Vzt("--headless --keys \"Enter Enter Tab Tab Enter Esc\" --screen /dev/stdout");
  ASSERT_EQ(r.Code, 0) << r.Out;
  EXPECT_NE(r.Out.find("Список эффектов"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("Найти"), std::string::npos) << r.Out;
}

}  // namespace
