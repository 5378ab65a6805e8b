// Shade bobs: the red palette, the random walk, and what one frame adds:
// one step on every picture byte under the bob, with the bob's 16-bit
// offsets wrapping at the edges and past the bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Runtime.h"

namespace {

TEST(ShadeBobs, PaletteIsRedOnly) {
  const vga::Screen f = testing_fx::RenderOrDie("SHADEBOB", 1);
  for (int i = 1; i <= 255; ++i) {
    EXPECT_EQ(f.Dac[3 * i], vga::Round(63 * std::fabs(std::sin(vga::Pi * i / 128)))) << i;
    EXPECT_EQ(f.Dac[3 * i + 1], 0) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 2], 0) << "entry " << i;
  }
  constexpr testing_fx::PaletteCheck Checks[] = {{0, 0, 0, 0},   {1, 2, 0, 0},    {64, 63, 0, 0},
                                                 {128, 0, 0, 0}, {192, 63, 0, 0}, {255, 2, 0, 0}};
  testing_fx::ExpectPalette(f, Checks);
}

struct TPos {
  int32_t x, y;
};

// Where the bob is drawn in frames 1, 2, ...: from (10, 10), two a frame
// each way, the steps turning back on draws of 1 from Random(10), then
// Random(20).
std::vector<TPos> Walk(int Frames) {
  vga::ResetRuntime();
  std::vector<TPos> p;
  int32_t x = 10, y = 10, dx = 2, dy = 2;
  for (int n = 1; n <= Frames; ++n) {
    p.push_back({x, y});
    x += dx;
    y += dy;
    if (vga::Random(10) == 1) dx = -dx;
    if (vga::Random(20) == 1) dy = -dy;
  }
  return p;
}

// The picture bytes under a bob at (x, y): offsets taken modulo 65,536,
// those from 64,000 on not shown.
std::vector<int> Covered(TPos p) {
  std::vector<int> s;
  for (int i = 0; i < 60; ++i)
    for (int j = 0; j < 70; ++j) {
      const uint16_t Off = static_cast<uint16_t>((p.y + i) * 320 + p.x + j);
      if (Off < 64000) s.push_back(Off);
    }
  return s;
}

// Frame n is frame n - 1 with every byte under the bob raised by one.
void ExpectOneStep(int n, TPos p) {
  const vga::Screen Before = testing_fx::RenderOrDie("SHADEBOB", n - 1);
  const vga::Screen After = testing_fx::RenderOrDie("SHADEBOB", n);
  std::vector<uint8_t> Under(64000, 0);
  for (const int i : Covered(p)) Under[i] = 1;
  int Wrong = 0;
  for (int i = 0; i < 64000; ++i) {
    const uint8_t Expected = static_cast<uint8_t>(Before.Pixels[i] + Under[i]);
    if (After.Pixels[i] != Expected && ++Wrong <= 5)
      ADD_FAILURE() << "frame " << n << " bob at (" << p.x << ", " << p.y << "), pixel (" << i % 320 << ", " << i / 320
                    << ")";
  }
  EXPECT_EQ(Wrong, 0) << "frame " << n;
}

// Rectangles of screen pixels, inclusive.
struct TRect {
  int Left, Top, Right, Bottom;
};

// The walk of the generator from its start: in frame 127 the bob is at
// (-2, 114), its two left columns at the right edge one row up; in frame
// 141 at (18, 142), its rows 200 and 201 below the picture; in frame 172 at
// (56, 200): rows 200..204 are the 1,536 bytes of the 64 KB below the
// picture, and row 205 + k comes back as row k, 64 columns to the right.
TEST(ShadeBobs, EachFrameRaisesTheBytesUnderTheBob) {
  struct Case {
    int Frame;
    TPos At;
    std::vector<TRect> Shown;
  };
  const std::vector<Case> Cases = {
      {2, {12, 12}, {{12, 12, 81, 71}}},
      {127, {-2, 114}, {{0, 114, 67, 173}, {318, 113, 319, 172}}},
      {141, {18, 142}, {{18, 142, 87, 199}}},
      {172, {56, 200}, {{120, 0, 189, 54}}},
  };
  const std::vector<TPos> p = Walk(200);
  for (const Case& c : Cases) {
    ASSERT_EQ(p[c.Frame - 1].x, c.At.x) << "frame " << c.Frame;
    ASSERT_EQ(p[c.Frame - 1].y, c.At.y) << "frame " << c.Frame;
    std::set<int> Expected;
    for (const TRect& r : c.Shown)
      for (int y = r.Top; y <= r.Bottom; ++y)
        for (int x = r.Left; x <= r.Right; ++x) Expected.insert(320 * y + x);
    const std::vector<int> Under = Covered(c.At);
    EXPECT_EQ(std::set<int>(Under.begin(), Under.end()), Expected) << "frame " << c.Frame;
    ExpectOneStep(c.Frame, c.At);
  }
}

// Far into the walk the bob's rows wrap around the 64 KB again and again,
// and most pixels have been under it 256 times or more: a byte that went
// round shows the count modulo 256.
TEST(ShadeBobs, LateFramesFollowTheWalk) {
  const std::vector<TPos> p = Walk(5000);
  std::vector<int> Count(64000, 0);
  for (int n = 1; n <= 5000; ++n)
    for (const int i : Covered(p[n - 1])) ++Count[i];
  EXPECT_GT(std::count_if(Count.begin(), Count.end(), [](int c) { return c >= 256; }), 32000);
  std::vector<uint8_t> Screen(64000);
  for (int i = 0; i < 64000; ++i) Screen[i] = static_cast<uint8_t>(Count[i] % 256);
  const vga::Screen f = testing_fx::RenderOrDie("SHADEBOB", 5000);
  int Wrong = 0;
  for (int i = 0; i < 64000; ++i)
    if (f.Pixels[i] != Screen[i] && ++Wrong <= 5) ADD_FAILURE() << "pixel (" << i % 320 << ", " << i / 320 << ")";
  EXPECT_EQ(Wrong, 0);
  ExpectOneStep(5000, p[4999]);
}

TEST(ShadeBobs, DrawsTwoNumbersAFrame) {
  vga::ResetRuntime();
  for (int i = 0; i < 6; ++i) {
    vga::Random(10);
    vga::Random(20);
  }
  const uint32_t Expected = vga::RandSeed();
  testing_fx::RenderOrDie("SHADEBOB", 6);
  EXPECT_EQ(vga::RandSeed(), Expected);
}

}  // namespace
