// The desert: its palette of wrapped ramps, the seed row, the rule that makes
// each new row from the one above it, and the upward scroll.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "effects/FrameHash.h"
#include "vga/Runtime.h"

namespace {

struct Range {
  int First, Last;
  int (*R)(int), (*G)(int);
};

// The third pass wraps past 255 and overwrites entries 0..122.
constexpr Range Ranges[] = {
    {0, 58, [](int i) { return i + 4; }, [](int i) { return i + 4; }},
    {59, 122, [](int i) { return 63 - (i - 59); }, [](int i) { return 63 - (i - 59) / 2; }},
    {123, 123, [](int) { return 3; }, [](int) { return 33; }},
    {124, 124, [](int) { return 2; }, [](int) { return 33; }},
    {125, 125, [](int) { return 1; }, [](int) { return 32; }},
    {126, 189, [](int i) { return i - 126; }, [](int i) { return i - 126; }},
    {189, 251, [](int i) { return 63 - (i - 189); }, [](int i) { return 63 - (i - 189) / 2; }},
    {252, 255, [](int i) { return i - 252; }, [](int i) { return i - 252; }},
};

TEST(Desert, PaletteIsThreeRampsWrappedOverTheStart) {
  const vga::Screen f = testing_fx::RenderOrDie("DESERT", 1);
  for (const Range& r : Ranges) {
    for (int i = r.First; i <= r.Last; ++i) {
      EXPECT_EQ(f.Dac[3 * i], r.R(i)) << "entry " << i;
      EXPECT_EQ(f.Dac[3 * i + 1], r.G(i)) << "entry " << i;
      EXPECT_EQ(f.Dac[3 * i + 2], 0) << "entry " << i;
    }
  }
  constexpr testing_fx::PaletteCheck Ends[] = {{59, 63, 63, 0}, {122, 0, 32, 0}, {189, 63, 63, 0}, {251, 1, 32, 0}};
  testing_fx::ExpectPalette(f, Ends);
}

using Row = std::array<int, 320>;

// The rows the generator gives: the seed, then one new row per frame, each
// from the one before (its last pixel's right neighbour is the new row's
// first pixel).  Counts the new pixels that wrapped below 0 or above 255.
std::array<Row, 4> ExpectedRows(int& Wraps) {
  vga::ResetRuntime();
  std::array<Row, 4> rows{};
  Wraps = 0;
  for (int x = 0; x < 320; ++x) rows[0][x] = vga::Random(164);
  for (int n = 1; n < 4; ++n) {
    const Row& Up = rows[n - 1];
    Row& New = rows[n];
    for (int x = 0; x < 320; ++x) {
      const int r = vga::Random(20);
      const int Right = x < 319 ? Up[x + 1] : New[0];
      const int v = (Up[x] + Right) / 2 + 10 - r;
      Wraps += v < 0 || v > 255;
      New[x] = (v + 256) % 256;
    }
  }
  return rows;
}

// Frame k shows the seed and the first k - 1 new rows at the bottom, the
// newest last; every row above them is still black.  The seed reaches down
// to 0, so some new pixels wrap to the top of the byte range.
TEST(Desert, RowsRiseFromTheBottomOnePerFrame) {
  int Wraps = 0;
  const std::array<Row, 4> rows = ExpectedRows(Wraps);
  EXPECT_GT(Wraps, 0);
  for (int k = 1; k <= 4; ++k) {
    const vga::Screen f = testing_fx::RenderOrDie("DESERT", k);
    for (int n = 0; n < k; ++n) {
      const int y = 199 - (k - 1) + n;
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(f.Pixels[320 * y + x], rows[n][x]) << "frame " << k << " (" << x << ", " << y << ")";
    }
    for (int p = 0; p < 320 * (200 - k); ++p) ASSERT_EQ(f.Pixels[p], 0) << "frame " << k << " pixel " << p;
  }
}

// The rule holds for any pair of frames, also once rows have wrapped many
// times: frame k + 1 is frame k moved up one row, the top row lost, and its
// new bottom row lies within the rule's reach of the row above it: 10 - r
// with r in 0..19 is -9..10 modulo 256 from the average.
TEST(Desert, EachFrameIsThePreviousMovedUpWithANewRowOfTheRule) {
  for (uint64_t k : {150u, 600u}) {
    const vga::Screen a = testing_fx::RenderOrDie("DESERT", k);
    const vga::Screen b = testing_fx::RenderOrDie("DESERT", k + 1);
    for (int p = 0; p < 199 * 320; ++p) ASSERT_EQ(b.Pixels[p], a.Pixels[p + 320]) << "pixel " << p;
    for (int x = 0; x < 320; ++x) {
      const int Up = a.Pixels[199 * 320 + x];
      const int Right = x < 319 ? a.Pixels[199 * 320 + x + 1] : b.Pixels[199 * 320];
      const int Step = (b.Pixels[199 * 320 + x] - (Up + Right) / 2 + 256) % 256;
      EXPECT_TRUE(Step <= 10 || Step >= 256 - 9) << "frame " << k + 1 << " column " << x;
    }
  }
}

}  // namespace
