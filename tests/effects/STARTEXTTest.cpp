// The text crawl: its red ramp, the rhythm of the lines and the trapezoid's
// spans, checked against frames built from the rules with the ROM font.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Machine.h"

namespace {

TEST(StarText, RedRampInStepsOfSixTenths) {
  constexpr testing_fx::PaletteCheck Checks[] = {
      {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0},   {4, 2, 0, 0},   {5, 2, 0, 0},
      {6, 3, 0, 0}, {7, 4, 0, 0}, {8, 4, 0, 0}, {51, 30, 0, 0}, {99, 59, 0, 0}, {100, 59, 0, 0},
  };
  const vga::Screen f = testing_fx::RenderOrDie("STARTEXT", 1);
  testing_fx::ExpectPalette(f, Checks);
  // Above the ramp the mode switch's colours stay.
  const vga::DacTable& Bios = vga::DefaultPalette();
  for (int k = 3 * 101; k < 768; ++k) EXPECT_EQ(f.Dac[k], Bios[k]) << "DAC byte " << k;
}

const std::vector<std::string> Lines = {
    "Hello everybody!",
    "It is just a simple StarWar",
    "text scroller.",
    " Do you like it?",
    "Make you contribution to",
    "the Zyva Trove by Varkel",
    "All people see you",
    "algorithms and original",
    "ideas!",
    "",
    "",
    "",
    "",
    "",
};

constexpr int RowShift[101] = {
    0,  // rows count from 1
    1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0,
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Whether text buffer pixel (x, row) is lit when frame F is drawn.  Line m
// (from 0) goes into rows 130..145 in frame 16 (m + 1), after that frame's
// scroll, and moves up one row in every frame after.
bool Lit(int F, int x, int row) {
  const int d = row - 131 + F;  // 16 (m + 1) + glyph row
  const int m = d / 16 - 1;
  const int j = d % 16;
  if (d < 0 || m < 0 || 16 * (m + 1) >= F) return false;
  const std::string& Text = Lines[m % 14];
  const int p = (x - 1) / 8;
  if (x < 1 || p >= static_cast<int>(Text.size())) return false;
  const uint8_t Bits = vga::RomFont(6)[16 * static_cast<uint8_t>(Text[p]) + j];
  return (Bits >> (7 - (x - 1) % 8)) & 1;
}

// Row i shows buffer row i - 1 on screen row 100 + i: sample n of its
// 104 + 2i goes to column 106 - i + RowShift + n and shows source column
// (n - 1) 220 / (103 + 2i), rounded.
std::array<uint8_t, 64000> Expected(int F) {
  std::array<uint8_t, 64000> Screen{};
  for (int i = 1; i <= 99; ++i) {
    const int w = 103 + 2 * i;
    for (int n = 1; n <= w + 1; ++n) {
      const int Src = static_cast<int>(std::lround(220.0L * (n - 1) / w));
      if (Lit(F, Src, i - 1)) Screen[320 * (100 + i) + 106 - i + RowShift[i] + n] = static_cast<uint8_t>(i);
    }
  }
  return Screen;
}

// Frame 48 is the last black one: the first line's top row reaches buffer
// row 98 (screen row 199) in frame 49.  Frame 240 holds the blank lines'
// gap and the start of the second cycle.
TEST(StarText, FramesShowTheLinesThroughTheTrapezoid) {
  for (int F : {1, 48, 49, 57, 100, 200, 240, 300}) {
    const vga::Screen f = testing_fx::RenderOrDie("STARTEXT", F);
    const std::array<uint8_t, 64000> e = Expected(F);
    int Wrong = 0;
    for (int k = 0; k < 64000; ++k) {
      if (f.Pixels[k] != e[k] && ++Wrong <= 5)
        ADD_FAILURE() << "frame " << F << " row " << k / 320 << " column " << k % 320 << ": " << int{f.Pixels[k]}
                      << ", expected " << int{e[k]};
    }
    EXPECT_EQ(Wrong, 0) << "frame " << F;
    const int LitCount = static_cast<int>(std::count_if(e.begin(), e.end(), [](uint8_t v) { return v != 0; }));
    if (F <= 48) {
      EXPECT_EQ(LitCount, 0) << "frame " << F;
    }
    if (F >= 57) {
      EXPECT_GT(LitCount, 100) << "frame " << F;
    }
  }
}

}  // namespace
