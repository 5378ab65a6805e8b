// Plasma-map interference: the palette, which columns and rows are sampled
// and which only blurred, the sample ranges and the in-place blur.
#include <gtest/gtest.h>

#include <cstdint>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"

namespace {

struct Range {
  int First, Last;
  int (*R)(int), (*G)(int), (*B)(int);
};

// Blue of 73..127 goes out as 128 - j div 2 (65..92); the DAC keeps 6 bits.
constexpr Range Ranges[] = {
    {1, 63, [](int) { return 0; }, [](int i) { return i; }, [](int i) { return i / 2 + 10; }},
    {64, 72, [](int) { return 60; }, [](int) { return 60; }, [](int) { return 60; }},
    {73, 127, [](int j) { return 128 - j; }, [](int j) { return 128 - j; }, [](int j) { return 64 - j / 2; }},
};

TEST(PlasIntr, Palette) {
  const vga::Screen f = testing_fx::RenderOrDie("PLASINTR", 1);
  for (const Range& r : Ranges) {
    for (int i = r.First; i <= r.Last; ++i) {
      EXPECT_EQ(f.Dac[3 * i], r.R(i)) << "entry " << i;
      EXPECT_EQ(f.Dac[3 * i + 1], r.G(i)) << "entry " << i;
      EXPECT_EQ(f.Dac[3 * i + 2], r.B(i)) << "entry " << i;
    }
  }
  const vga::DacTable& bios = vga::DefaultPalette();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.Dac[k], bios[k]);
  for (int i = 128 * 3; i < 768; ++i) EXPECT_EQ(f.Dac[i], bios[i]) << "DAC byte " << i;
}

bool IsSample(int v) { return (v >= 10 && v <= 63) || (v >= 76 && v <= 129); }

// Rows 0 and 199 are sampled but never blurred: their odd columns 5..315
// hold samples of one of the two ranges, everything else stays 0.  The
// blur's last pixel (198, 319) has only zeros right and below it, so it is a
// quarter of its new left and upper neighbours.
TEST(PlasIntr, UnblurredRowsShowTheBareSamples) {
  for (uint64_t n : {1u, 2u, 255u, 600u}) {
    const vga::Screen f = testing_fx::RenderOrDie("PLASINTR", n);
    for (int y : {0, 199}) {
      for (int x = 0; x < 320; ++x) {
        const int v = f.Pixels[320 * y + x];
        const bool Sampled = x % 2 == 1 && x >= 5 && x <= 315;
        if (Sampled) EXPECT_TRUE(IsSample(v)) << "frame " << n << " (" << x << ", " << y << ") = " << v;
        else EXPECT_EQ(v, 0) << "frame " << n << " (" << x << ", " << y << ")";
      }
    }
    const int Last = 198 * 320 + 319;
    EXPECT_EQ(f.Pixels[Last], (f.Pixels[Last - 1] + f.Pixels[Last - 320]) / 4) << "frame " << n;
  }
}

// Both ranges show up as the maps slide: the olive range (76..129) where the
// first map rises more than 10 above the second, green and cyan elsewhere.
TEST(PlasIntr, BothRangesAppearAndNothingAbove129) {
  int Olive = 0;
  int Green = 0;
  for (uint64_t n : {1u, 100u, 600u}) {
    const vga::Screen f = testing_fx::RenderOrDie("PLASINTR", n);
    for (int x = 5; x <= 315; x += 2) {
      const int v = f.Pixels[x];
      Olive += v >= 76;
      Green += v <= 63;
    }
    for (const uint8_t p : f.Pixels) ASSERT_LE(p, 129) << "frame " << n;
  }
  EXPECT_GT(Olive, 0);
  EXPECT_GT(Green, 0);
}

}  // namespace
