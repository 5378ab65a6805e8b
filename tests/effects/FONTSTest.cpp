// The font text: its palette, the outlined greeting in the band, the big
// letters' tiles and how they unfold, and the typing's rhythm and numbers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Machine.h"
#include "vga/Runtime.h"

namespace {

TEST(Fonts, RedRampThenOrange) {
  const vga::Screen f = testing_fx::RenderOrDie("FONTS", 1);
  for (int i = 0; i <= 63; ++i) {
    EXPECT_EQ(f.Dac[3 * i], i) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 1], 0) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 2], 0) << "entry " << i;
  }
  constexpr testing_fx::PaletteCheck Checks[] = {{64, 0, 0, 0}, {65, 63, 50, 23}};
  testing_fx::ExpectPalette(f, Checks);
  const vga::DacTable& Bios = vga::DefaultPalette();
  for (int k = 3 * 66; k < 768; ++k) EXPECT_EQ(f.Dac[k], Bios[k]) << "DAC byte " << k;
}

// --- The greeting.

const std::string Greeting = "Hello everybody! Welcome to Varkel Zyva Trove. Add you code to ZT now!";

// Cell patterns by neighbour bits (1 up, 2 right, 4 down, 8 left), rows of
// four pixels, leftmost first.
const char* const Patterns[16][3] = {
    {"0110", "1001", "0110"}, {"1001", "1001", "0110"}, {"0111", "1000", "0111"}, {"1100", "0010", "0001"},
    {"0110", "1001", "1001"}, {"1001", "1001", "1001"}, {"0001", "0110", "1000"}, {"1000", "1000", "1000"},
    {"1110", "0001", "1110"}, {"0001", "0010", "1100"}, {"1111", "0000", "1111"}, {"0000", "0000", "1111"},
    {"1100", "0010", "0001"}, {"0001", "0001", "0001"}, {"1111", "0000", "0000"}, {"0000", "0000", "0000"},
};

bool GlyphPixel8(uint8_t ch, int row, int col) {
  if (row < 0 || row > 7 || col < 0 || col > 7) return false;
  return (vga::RomFont(3)[8 * ch + row] >> (7 - col)) & 1;
}

// Strip pixel (column c, row r): character c / 32, font pixel (r / 3,
// (c % 32) / 4), cell pixel (r % 3, c % 4).
uint8_t Strip(int c, int r) {
  const int p = c / 32;
  if (r > 23 || p >= static_cast<int>(Greeting.size())) return 0;
  const uint8_t ch = static_cast<uint8_t>(Greeting[p]);
  const int j0 = r / 3;
  const int gx = (c % 32) / 4;
  if (!GlyphPixel8(ch, j0, gx)) return 0;
  const int Index = GlyphPixel8(ch, j0 - 1, gx) | GlyphPixel8(ch, j0, gx + 1) << 1 | GlyphPixel8(ch, j0 + 1, gx) << 2 |
                    GlyphPixel8(ch, j0, gx - 1) << 3;
  return Patterns[Index][r % 3][c % 4] == '1' ? 65 : 0;
}

// In frame F the band (screen rows 101..125) shows strip column
// F - 321 + i - 1 at screen column i = 1..319 while it lies in 0..2,598.
// Before frame 559 no typed letter reaches the band; the letters of the
// third line (from y = 91) reach down to row 121.
TEST(Fonts, BandShowsTheOutlinedGreeting) {
  for (int F : {300, 500, 2400}) {
    const vga::Screen f = testing_fx::RenderOrDie("FONTS", F);
    const int Scroll = -321 + F;
    const int FirstRow = F < 559 ? 101 : 122;
    int Lit = 0;
    for (int y = FirstRow; y <= 125; ++y) {
      EXPECT_EQ(f.Pixels[320 * y], 0) << "frame " << F << " row " << y;
      for (int i = 1; i < 320; ++i) {
        const int c = Scroll + i - 1;
        const uint8_t e = c >= 0 && c <= 2598 ? Strip(c, y - 101) : 0;
        Lit += e != 0;
        ASSERT_EQ(f.Pixels[320 * y + i], e) << "frame " << F << " row " << y << " column " << i;
      }
    }
    if (FirstRow == 101) {
      EXPECT_GT(Lit, 500) << "frame " << F;
    }
  }
}

// --- The big letters.

using Tile = std::array<uint8_t, 1025>;

// The 8x16 glyph doubled into columns 8..23, then two in-place passes of
// the four-neighbour mean over bytes 64..961.
Tile MakeTile(uint8_t ch) {
  Tile t{};
  for (int row = 0; row < 32; ++row)
    for (int col = 8; col < 24; ++col)
      if ((vga::RomFont(6)[16 * ch + row / 2] >> (7 - (col - 8) / 2)) & 1) t[32 * row + col] = 60;
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 64; k <= 961; ++k) t[k] = static_cast<uint8_t>((t[k + 1] + t[k - 1] + t[k + 32] + t[k - 32]) >> 2);
  return t;
}

// Unfolded to size S, each quarter of the tile moves d = 31 - S toward the
// centre: tile (t, u) of the lower right quarter (t, u >= 15 + d) lands on
// (y + t - 1 - d, x + u - d), the other quarters mirrored.  The quarters
// meet in rows y + 14..16 and columns x + 15..17, where the drawing order
// decides; those are left out unless d = 0, where every quarter agrees.
// With OnlyDrawn the letter's transparent pixels, where a neighbour may
// show, are not checked.
void ExpectLetter(const vga::Screen& f, uint8_t ch, int x, int y, int S, bool OnlyDrawn = false) {
  const Tile t = MakeTile(ch);
  const int d = 31 - S;
  std::array<int, 32 * 32> e;
  e.fill(0);  // box (row, col) = screen (y + row, x + col)
  for (int tt = 1; tt <= 31; ++tt) {
    for (int u = 1; u <= 31; ++u) {
      const bool Low = tt >= 15 + d;
      const bool High = tt <= 17 - d;
      const bool Right = u >= 15 + d;
      const bool Left = u <= 17 - d;
      const uint8_t v = t[32 * tt + u] > 10 ? t[32 * tt + u] : 0;
      for (int q = 0; q < 4; ++q) {
        const bool Down = q < 2;
        const bool East = q == 0 || q == 3;
        if (!((Down ? Low : High) && (East ? Right : Left))) continue;
        const int row = tt - 1 + (Down ? -d : d);
        const int col = u + (East ? -d : d);
        if (v) e[32 * row + col] = v;
      }
    }
  }
  for (int row = 0; row < 32; ++row) {
    for (int col = 0; col < 32; ++col) {
      if (d != 0 && ((row >= 14 && row <= 16) || (col >= 15 && col <= 17))) continue;
      if (OnlyDrawn && e[32 * row + col] == 0) continue;
      EXPECT_EQ(f.Pixels[320 * (y + row) + x + col], e[32 * row + col])
          << "letter " << ch << " size " << S << " box row " << row << " column " << col;
    }
  }
}

// Letter k grows through sizes 16..31 in frames 31 (k - 1) + 1..31 k, size
// s div 2 with s = 32..62; letter 13, "T", opens the second line at (1, 56).
TEST(Fonts, GrowingLetterUnfoldsItsTile) {
  struct Case {
    int Frame;
    uint8_t Ch;
    int X, Y, Size;
  };
  constexpr Case Cases[] = {
      {31, 'V', 1, 21, 31}, {17, 'V', 1, 21, 24}, {5, 'V', 1, 21, 17}, {403, 'T', 1, 56, 31}, {395, 'T', 1, 56, 27},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE("frame " + std::to_string(c.Frame));
    ExpectLetter(testing_fx::RenderOrDie("FONTS", c.Frame), c.Ch, c.X, c.Y, c.Size);
  }
}

// The typed text, 56 letters; the contact line's text is this program's own.
const std::string Typed = "VARKEL ZYVA\nTROVE\n\x01\x02\x01\x02 PLEASE\nCALL ME NOW \n+7-095-123456";

// Every standing letter draws one number a frame, a line feed none.
TEST(Fonts, EachStandingLetterDrawsOneNumberAFrame) {
  ASSERT_EQ(Typed.size(), 56u);
  for (int F : {31, 32, 400, 1736, 1737, 1800}) {
    vga::ResetRuntime();
    for (int n = 1; n <= F; ++n) {
      const int k = (n - 1) % 1736 / 31 + 1;
      for (int i = 0; i < k - 1; ++i)
        if (Typed[i] != '\n') vga::Random(2);
    }
    const uint32_t Expected = vga::RandSeed();
    testing_fx::RenderOrDie("FONTS", F);
    EXPECT_EQ(vga::RandSeed(), Expected) << "frame " << F;
  }
}

// After 56 letters of 31 frames the typing starts again: frame 1737 shows
// letter 1 at size 16 again and nothing else outside the band.
TEST(Fonts, TypingStartsOverAfter1736Frames) {
  const vga::Screen a = testing_fx::RenderOrDie("FONTS", 1);
  const vga::Screen b = testing_fx::RenderOrDie("FONTS", 1737);
  const vga::Screen last = testing_fx::RenderOrDie("FONTS", 1736);
  int Differ = 0;
  for (int k = 0; k < 64000; ++k) {
    const int y = k / 320;
    if (y >= 101 && y <= 125) continue;
    EXPECT_EQ(a.Pixels[k], b.Pixels[k]) << "row " << y << " column " << k % 320;
    Differ += a.Pixels[k] != last.Pixels[k];
  }
  EXPECT_GT(Differ, 2000);
  // The last letter, "6" of the fifth line, stands at (217, 161) at size 31.
  ExpectLetter(last, '6', 217, 161, 31, true);
}

}  // namespace
