// The flame: its palette ramp, the spark rows, the burn rule between two
// frames, and the rows that are never shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "effects/FireRamp.h"
#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Runtime.h"

namespace {

struct Rgb {
  int R, G, B;
};

Rgb Entry(const vga::DacTable& dac, int i) { return {dac[3 * i], dac[3 * i + 1], dac[3 * i + 2]}; }

TEST(Fire, PaletteIsTheRampThenPaleGrey) {
  const vga::Screen f = testing_fx::RenderOrDie("FIRE", 1);
  for (int i = 1; i <= 99; ++i) {
    const Rgb c = Entry(f.Dac, i);
    EXPECT_EQ(c.R, RampR[i - 1]) << "entry " << i;
    EXPECT_EQ(c.G, RampG[i - 1]) << "entry " << i;
    EXPECT_EQ(c.B, RampB[i - 1]) << "entry " << i;
  }
  // Entry 100 ends grey, not as the last ramp colour.
  for (int i = 100; i <= 250; ++i) {
    const Rgb c = Entry(f.Dac, i);
    EXPECT_TRUE(c.R == 60 && c.G == 60 && c.B == 60) << "entry " << i;
  }
  // 0 and 251..255 keep what the mode switch loaded.
  const vga::DacTable& bios = vga::DefaultPalette();
  for (int i : {0, 251, 252, 253, 254, 255})
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f.Dac[3 * i + k], bios[3 * i + k]) << "entry " << i;
}

// The first frame burns from a cleared buffer with one row of sparks two rows
// below display row 195: its pixel x sees the sparks at x - 1, x, x + 1 of
// row 198, the last one taken from the start of row 199 at the row end.
TEST(Fire, FirstFrameShowsTheSparksOfThe320Draws) {
  vga::ResetRuntime();
  std::array<int, 321> Spark{};
  for (int x = 0; x < 320; ++x) Spark[x] = vga::Random(2);
  Spark[320] = Spark[0];  // row 199, column 0

  const vga::Screen f = testing_fx::RenderOrDie("FIRE", 1);
  // Eight neighbours of heat 255, n of them sparks: (255 n) >> 3, less 1.
  constexpr uint8_t ByCount[4] = {0, 30, 62, 94};
  for (int x = 0; x < 320; ++x) {
    const int n = (x > 0 ? Spark[x - 1] : 0) + Spark[x] + Spark[x + 1];
    EXPECT_EQ(f.Pixels[195 * 320 + x], ByCount[n]) << "column " << x;
  }
  for (int k = 0; k < 195 * 320; ++k) ASSERT_EQ(f.Pixels[k], 0) << "pixel " << k;
}

// Frame N + 1 of rows 0..192 is the burn of frame N: those rows read only
// rows 0..195 of the buffer, which the display shows, and no spark.
TEST(Fire, EachFrameIsTheBurnOfThePreviousOne) {
  for (uint64_t n : {40u, 300u}) {
    const vga::Screen a = testing_fx::RenderOrDie("FIRE", n);
    const vga::Screen b = testing_fx::RenderOrDie("FIRE", n + 1);
    int Mismatches = 0;
    for (int k = 0; k + 640 + 321 < 196 * 320; ++k) {
      const uint8_t* c = a.Pixels.data() + k + 640;
      const int s = c[-321] + c[-320] + c[-319] + c[-1] + c[1] + c[319] + c[320] + c[321];
      const int v = std::max((s >> 3) - 1, 0);
      if (b.Pixels[k] != v && ++Mismatches < 5)
        ADD_FAILURE() << "frame " << n + 1 << " pixel " << k << ": " << int{b.Pixels[k]} << " for neighbour sum " << s;
    }
    EXPECT_EQ(Mismatches, 0);
  }
}

TEST(Fire, NeverShowsHeat255NorTheFourBottomRows) {
  for (uint64_t n : {1u, 2u, 60u, 600u}) {
    const vga::Screen f = testing_fx::RenderOrDie("FIRE", n);
    EXPECT_LE(*std::max_element(f.Pixels.begin(), f.Pixels.end()), 254) << "frame " << n;
    EXPECT_TRUE(std::all_of(f.Pixels.begin() + 196 * 320, f.Pixels.end(), [](uint8_t p) { return p == 0; }))
        << "frame " << n;
  }
}

TEST(Fire, DrawsExactly320NumbersAFrame) {
  vga::ResetRuntime();
  for (int i = 0; i < 320 * 7; ++i) vga::Random(2);
  const uint32_t Expected = vga::RandSeed();
  testing_fx::RenderOrDie("FIRE", 7);
  EXPECT_EQ(vga::RandSeed(), Expected);
}

}  // namespace
