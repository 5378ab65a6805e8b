// The twist to the centre: its palette, the numbers it draws, and a picture
// that flows every frame and differs from run to run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Runtime.h"

namespace {

constexpr testing_fx::PaletteCheck Checks[] = {
    {0, 0, 0, 0}, {1, 33, 6, 6}, {16, 24, 11, 0}, {100, 2, 32, 23}, {200, 33, 11, 33},
};

TEST(XCir, PaletteExamplesAndRange) {
  const vga::Screen f = testing_fx::RenderOrDie("XCIR", 1);
  testing_fx::ExpectPalette(f, Checks);
  for (int i = 0; i < 768; ++i) EXPECT_LE(f.Dac[i], 33) << "DAC byte " << i;
}

// Three draws per speckle, 10,001 speckles, then none while it runs.
TEST(XCir, TextureTakes30003Numbers) {
  vga::ResetRuntime();
  for (int i = 0; i < 30003; ++i) vga::Random(255);
  const uint32_t Expected = vga::RandSeed();
  testing_fx::RenderOrDie("XCIR", 5);
  EXPECT_EQ(vga::RandSeed(), Expected);
}

int Differing(const vga::Screen& a, const vga::Screen& b) {
  int n = 0;
  for (int i = 0; i < 64000; ++i) n += a.Pixels[i] != b.Pixels[i];
  return n;
}

// The texture moves one row and one column through the table each frame,
// also across the offset's wrap (frame 205); a second run draws new clouds.
TEST(XCir, CloudsFlowEveryFrameAndDifferFromRunToRun) {
  const vga::Screen f1 = testing_fx::RenderOrDie("XCIR", 1);
  const vga::Screen f2 = testing_fx::RenderOrDie("XCIR", 2);
  const vga::Screen f204 = testing_fx::RenderOrDie("XCIR", 204);
  const vga::Screen f205 = testing_fx::RenderOrDie("XCIR", 205);
  const vga::Screen again = testing_fx::RenderOrDie("XCIR", 1, 2);
  EXPECT_GT(Differing(f1, f2), 32000);
  EXPECT_GT(Differing(f204, f205), 32000);
  EXPECT_GT(Differing(f1, again), 32000);
}

// The table as the rings define it: texture column from the angle, row from
// a third of the radius; horizontal radius v + 3; the last point wins.
std::vector<uint16_t> RingTable() {
  using vga::Pi;
  std::vector<uint16_t> t(64000, 0);
  for (int v = 1; v <= 200; ++v) {
    for (int u = 1; u <= 2500; ++u) {
      const long double a = static_cast<long double>(2 * u) * Pi / 2500;
      const int32_t x = (v + 3) * vga::Round(1024 * std::sin(a)) / 1024 + 160;
      const int32_t y = v * vga::Round(1024 * std::cos(a)) / 1024 + 100;
      if (x >= 0 && x < 320 && y >= 0 && y < 200)
        t[320 * y + x] = static_cast<uint16_t>(320 * u / 2500 + 320 * (v / 3));
    }
  }
  return t;
}

// A pixel shows texture offset t + 321 (k - 1) in frame k, so in frame k + 1
// it shows what any pixel mapped to t + 321 showed in frame k: the clouds move
// in by a ring of three and on by a column.  Every pixel is mapped.
TEST(XCir, EachPixelShowsInFrameKPlus1WhatItsInnerNeighbourShowedInFrameK) {
  const std::vector<uint16_t> t = RingTable();
  std::vector<int> PixelOf(65536, -1);
  for (int i = 0; i < 64000; ++i) {
    ASSERT_NE(t[i], 0) << "pixel " << i;
    PixelOf[t[i]] = i;
  }
  for (int k : {1, 250}) {
    const vga::Screen a = testing_fx::RenderOrDie("XCIR", k);
    const vga::Screen b = testing_fx::RenderOrDie("XCIR", k + 1);
    int Pairs = 0;
    for (int i = 0; i < 64000; ++i) {
      const int j = PixelOf[static_cast<uint16_t>(t[i] + 321)];
      if (j < 0) continue;
      ++Pairs;
      ASSERT_EQ(b.Pixels[i], a.Pixels[j]) << "frame " << k << " pixel " << i << " from " << j;
    }
    EXPECT_GT(Pairs, 30000);
  }
}

}  // namespace
