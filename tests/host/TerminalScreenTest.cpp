// The terminal's cells: the CP866 mapping, half-block packing and colours.
#include <gtest/gtest.h>

#include <vector>

#include "host/terminal/TerminalScreen.h"
#include "vga/Adapter.h"

namespace {

TEST(TerminalCells, Cp866ShowsAsUnicode) {
  struct Case {
    uint8_t Code;
    char32_t Want;
  };
  const Case cases[] = {
      {'A', U'A'},  {0x80, U'А'}, {0xAF, U'п'}, {0xE0, U'р'}, {0xF1, U'ё'}, {0xB0, U'░'}, {0xB1, U'▒'},
      {0xB2, U'▓'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xBB, U'╗'}, {0xC4, U'─'}, {0xDB, U'█'}, {0xDF, U'▀'},
      {0xFE, U'■'}, {0x00, U' '}, {0xFF, U' '}, {0x1E, U'▲'}, {0x10, U'►'},
  };
  for (const Case& c : cases) EXPECT_EQ(host::CellGlyph(c.Code), c.Want) << int(c.Code);
}

TEST(TerminalCells, AttributesTakeTheFirstSixteenDacEntries) {
  const vga::DacTable& dac = vga::DefaultPalette();
  const host::TermCell c = host::TextTermCell({0xC9, 0x1F}, dac, false);
  EXPECT_EQ(c.Glyph, U'╔');
  EXPECT_EQ(c.Fg, 0xFFFFFFu);
  EXPECT_EQ(c.Bg, 0x0000AAu);
  const host::TermCell p = host::TextTermCell({'A', 0x1F}, dac, true);  // 1Fh ^ 77h = 68h
  EXPECT_EQ(p.Fg, 0x555555u);
  EXPECT_EQ(p.Bg, 0xAA5500u);
}

TEST(HalfBlocks, LayoutKeepsFourToThree) {
  struct Case {
    int Cols, Rows;
    host::HalfBlockLayout Want;
  };
  const Case cases[] = {
      {100, 30, {10, 0, 80, 30}},  // cell rows limit
      {80, 50, {0, 10, 80, 30}},   // columns limit
      {320, 100, {27, 0, 266, 100}},
      {2, 10, {0, 0, 0, 0}},  // no room at all
  };
  for (const Case& c : cases) {
    const host::HalfBlockLayout l = host::FitHalfBlocks(c.Cols, c.Rows);
    EXPECT_EQ(l.X, c.Want.X) << c.Cols << "x" << c.Rows;
    EXPECT_EQ(l.Y, c.Want.Y) << c.Cols << "x" << c.Rows;
    EXPECT_EQ(l.Cols, c.Want.Cols) << c.Cols << "x" << c.Rows;
    EXPECT_EQ(l.Rows, c.Want.Rows) << c.Cols << "x" << c.Rows;
  }
}

TEST(HalfBlocks, UpperPixelIsForegroundLowerIsBackground) {
  // Full size, 320 x 100 cells: each cell is exactly two pixels of a column.
  std::vector<uint8_t> seg(65536, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) seg[320 * y + x] = static_cast<uint8_t>(y);
  vga::DacTable dac = vga::DefaultPalette();
  dac[3 * 193 + 0] = 63, dac[3 * 193 + 1] = 0, dac[3 * 193 + 2] = 0;  // red
  dac[3 * 196 + 0] = 0, dac[3 * 196 + 1] = 0, dac[3 * 196 + 2] = 63;  // blue
  const host::HalfBlockLayout full{0, 0, 320, 100};
  const host::TermCell c = host::HalfBlockCell(seg.data(), dac, full, 5, 7);
  EXPECT_EQ(c.Glyph, U'▀');
  EXPECT_EQ(c.Fg, 0xFFFF55u);  // entries 14 and 15: yellow over white
  EXPECT_EQ(c.Bg, 0xFFFFFFu);
}

// Smaller than 320 x 200, a half cell shows the mean of the pixels it
// covers: a fine pattern becomes its mean colour, not noise.
TEST(HalfBlocks, ASmallerPictureAveragesThePixelsACellCovers) {
  vga::DacTable dac = vga::DefaultPalette();
  dac[3 * 1 + 0] = 63, dac[3 * 1 + 1] = 0, dac[3 * 1 + 2] = 0;  // 1: red
  dac[3 * 2 + 0] = 0, dac[3 * 2 + 1] = 0, dac[3 * 2 + 2] = 63;  // 2: blue
  dac[3 * 0 + 0] = dac[3 * 0 + 1] = dac[3 * 0 + 2] = 0;         // 0: black
  // A checkerboard of red and blue in rows 0 to 97, black below.
  std::vector<uint8_t> seg(65536, 0);
  for (int y = 0; y < 98; ++y)
    for (int x = 0; x < 320; ++x) seg[320 * y + x] = static_cast<uint8_t>(1 + ((x + y) & 1));
  // 80 x 30 cells: each half cell covers 4 columns by 3 or 4 rows.
  const host::HalfBlockLayout small{0, 0, 80, 30};
  const host::TermCell top = host::HalfBlockCell(seg.data(), dac, small, 10, 3);
  EXPECT_EQ(top.Fg, 0x800080u) << "half red, half blue: 127.5 rounds up";
  EXPECT_EQ(top.Bg, 0x800080u);
  // Rows 93 to 95 above (the pattern), 96 to 99 below (two of them black).
  const host::TermCell edge = host::HalfBlockCell(seg.data(), dac, small, 10, 14);
  EXPECT_EQ(edge.Fg, 0x800080u);
  EXPECT_EQ(edge.Bg, 0x400040u) << "two of four rows of the pattern, two black";
  // The last cell still reads inside the picture.
  const host::TermCell last = host::HalfBlockCell(seg.data(), dac, small, 79, 29);
  EXPECT_EQ(last.Fg, 0u);
  EXPECT_EQ(last.Bg, 0u);
}

TEST(TerminalColours, EachDepthHasItsSequence) {
  EXPECT_EQ(host::ColourSequence(0x102030, false, host::ColourDepth::TrueColour), "\x1b[38;2;16;32;48m");
  EXPECT_EQ(host::ColourSequence(0xFF0000, true, host::ColourDepth::TrueColour), "\x1b[48;2;255;0;0m");
  EXPECT_EQ(host::ColourSequence(0xFFFFFF, false, host::ColourDepth::Xterm256), "\x1b[38;5;231m");
  EXPECT_EQ(host::ColourSequence(0x808080, true, host::ColourDepth::Xterm256), "\x1b[48;5;244m");
  // VGA blue is the terminal's colour 4; bright yellow is bright 3.
  EXPECT_EQ(host::ColourSequence(0x0000AA, false, host::ColourDepth::Ansi16), "\x1b[34m");
  EXPECT_EQ(host::ColourSequence(0xFFFF55, true, host::ColourDepth::Ansi16), "\x1b[103m");
}

}  // namespace
