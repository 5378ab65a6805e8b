// The sine scroller: a whole text cycle against the drawing rule in its
// summary form (which characters show, how much of them, where each bit
// lands), the rows it keeps to, the zero crossings, the right edge that
// spills into the next pixel row, and the scroll that a second run resumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Machine.h"
#include "vga/Runtime.h"

namespace {

const std::string Text = "This is example of Sinus Scroller by Varkel 1997";

// Round(sin(j pi / 110) (2 i + 10)) + 30 for font row i = 1..8.
int Wave(int i, int j) { return vga::Round(std::sin(j * vga::Pi / 110) * (2 * i + 10)) + 30; }

// Frame n shows the text with its first character at 310 - 2 (n - 1),
// 372 frames a cycle.
int ScrollXOfFrame(int n) { return 310 - 2 * ((n - 1) % 372); }

// Character m stands at X = ScrollX + 9m.  It shows only when 0 <= X <=
// 319: whole up to 311; from 312 on the drawing ends in its top font row
// after bit 320 - X.  Bit l - 1 (l = 1..8) of font row k is two pixels,
// column X + 8 - l, rows y and y + 1 with y the wave of font row k + 1 at
// column X + l; a column past 319 spills into the next pixel row.
std::array<uint8_t, 64000> SummaryPicture(int ScrollX) {
  const uint8_t* Font = vga::RomFont(3);
  std::array<uint8_t, 64000> p{};
  for (int m = 0; m < static_cast<int>(Text.size()); ++m) {
    const int X = ScrollX + 9 * m;
    if (X < 0 || X > 319) continue;
    const int Rows = X <= 311 ? 8 : 1;
    const int Bits = X <= 311 ? 8 : 320 - X;
    for (int k = 0; k < Rows; ++k)
      for (int l = 1; l <= Bits; ++l) {
        if (!(Font[8 * static_cast<uint8_t>(Text[m]) + k] >> (l - 1) & 1)) continue;
        const int y = Wave(k + 1, X + l);
        p[320 * y + X + 8 - l] = 15;
        p[320 * (y + 1) + X + 8 - l] = 15;
      }
  }
  return p;
}

// The cycle and one frame past the reset; the picture is all colour 15 on
// 0, and the palette is the one the mode switch loads.
TEST(SinLeter, EveryFrameOfTheCycleIsTheSummaryRule) {
  const vga::DacTable& bios = vga::DefaultPalette();
  for (int n = 1; n <= 373; ++n) {
    const vga::Screen f = testing_fx::RenderOrDie("SINLETER", n);
    const std::array<uint8_t, 64000> e = SummaryPicture(ScrollXOfFrame(n));
    for (int i = 0; i < 64000; ++i) {
      ASSERT_EQ(f.Pixels[i], e[i]) << "frame " << n << " (" << i % 320 << ", " << i / 320 << ")";
    }
    if (n == 1) {
      EXPECT_EQ(f.Dac, bios);
    }
  }
}

// Rows 4..57 hold everything (30 -+ 26, and the second row of each bit),
// and both ends are reached within the cycle.
TEST(SinLeter, DrawnRowsStayWithin4To57) {
  int Top = 200, Bottom = -1;
  for (int n = 1; n <= 372; ++n) {
    const vga::Screen f = testing_fx::RenderOrDie("SINLETER", n);
    for (int i = 0; i < 64000; ++i) {
      if (f.Pixels[i] == 0) continue;
      Top = std::min(Top, i / 320);
      Bottom = std::max(Bottom, i / 320);
    }
  }
  EXPECT_EQ(Top, 4);
  EXPECT_EQ(Bottom, 57);
}

// Where the wave column X + l is 110 or 220 the sine is 0: all eight font
// rows of that pixel column lie on rows 30 and 31, the letter is a line.
TEST(SinLeter, AtAZeroCrossingAColumnCollapsesOntoRows30And31) {
  int Columns = 0;
  for (int n : {1, 40, 77, 100, 150, 201}) {
    const vga::Screen f = testing_fx::RenderOrDie("SINLETER", n);
    for (int m = 0; m < static_cast<int>(Text.size()); ++m) {
      const int X = ScrollXOfFrame(n) + 9 * m;
      if (X < 0 || X > 311) continue;
      for (int l = 1; l <= 8; ++l) {
        if (X + l != 110 && X + l != 220) continue;
        int Lit = 0;
        for (int y = 0; y < 200; ++y) {
          if (f.Pixels[320 * y + X + 8 - l] == 0) continue;
          ++Lit;
          EXPECT_TRUE(y == 30 || y == 31) << "frame " << n << " column " << X + 8 - l << " row " << y;
        }
        Columns += Lit > 0;
      }
    }
  }
  EXPECT_GT(Columns, 3);
}

// A character at X = 312..319 ends the drawing inside its top font row:
// bits 1..320 - X only, and those meant for columns past 319 appear at the
// left edge one pixel row lower.  Cases: frame, X of the edge character,
// the character, and how many of its bits spill over.
struct EdgeCase {
  int Frame, X;
  char Ch;
  int Spilled;
};
constexpr EdgeCase Edges[] = {
    {1, 319, 'h', 0},   {4, 313, 'h', 0},   {153, 312, 'b', 0}, {164, 317, 'V', 1},
    {165, 315, 'V', 1}, {166, 313, 'V', 0}, {205, 316, '9', 1}, {210, 315, '7', 1},
};

TEST(SinLeter, TheRightEdgeCharacterStopsInItsTopRowAndSpills) {
  const uint8_t* Font = vga::RomFont(3);
  for (const EdgeCase& c : Edges) {
    SCOPED_TRACE("frame " + std::to_string(c.Frame));
    const int ScrollX = ScrollXOfFrame(c.Frame);
    const int m = (c.X - ScrollX) / 9;
    ASSERT_EQ(ScrollX + 9 * m, c.X);
    ASSERT_EQ(Text[m], c.Ch);
    const vga::Screen f = testing_fx::RenderOrDie("SINLETER", c.Frame);
    // Columns X..319 show this character alone (the one before it ends at
    // X - 2); its spilled pixels may meet a character at the left edge.
    int Kept = 0;
    int Spilled = 0;
    for (int l = 1; l <= 8; ++l) {
      const bool Drawn = l <= 320 - c.X && (Font[8 * static_cast<uint8_t>(c.Ch)] >> (l - 1) & 1);
      const int At = 320 * Wave(1, c.X + l) + c.X + 8 - l;
      const bool Spills = c.X + 8 - l > 319;
      Kept += Drawn && !Spills;
      Spilled += Drawn && Spills;
      if (Drawn || !Spills) {
        EXPECT_EQ(f.Pixels[At], Drawn ? 15 : 0) << "bit " << l;
        EXPECT_EQ(f.Pixels[At + 320], Drawn ? 15 : 0) << "bit " << l;
      }
    }
    EXPECT_EQ(Spilled, c.Spilled);
    // Nothing below its top font row: only those pixels in its columns.
    int Lit = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = c.X; x < 320; ++x) Lit += f.Pixels[320 * y + x] != 0;
    EXPECT_EQ(Lit, 2 * Kept);
  }
}

// The scroll position outlives a run: run 2 goes on from where run 1 was
// left, also across the reset to 310; a new program starts at 310 again.
TEST(SinLeter, ASecondRunResumesTheScroll) {
  for (int n : {1, 60, 200}) {
    const vga::Screen Again = testing_fx::RenderOrDie("SINLETER", n, 2);
    const vga::Screen Straight = testing_fx::RenderOrDie("SINLETER", 2 * n);
    EXPECT_EQ(Again.Pixels, Straight.Pixels) << "frame " << n << " of run 2";
  }
  const vga::Screen First = testing_fx::RenderOrDie("SINLETER", 1);
  EXPECT_EQ(First.Pixels, SummaryPicture(310));
}

}  // namespace
