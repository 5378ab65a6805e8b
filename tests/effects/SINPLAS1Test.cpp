// The basic sine plasma: palette check entries and reversal points, the
// picture against its closed formula (across the phase wraps), its range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Runtime.h"

namespace {

constexpr testing_fx::PaletteCheck Checks[] = {
    {0, 4, 3, 3},     {14, 24, 21, 14}, {24, 40, 34, 22},  {39, 62, 54, 34},  {57, 37, 35, 28},
    {69, 21, 22, 24}, {83, 2, 6, 19},   {132, 63, 51, 26}, {250, 58, 44, 24},
};

TEST(SinPlas1, PaletteCheckEntries) {
  const vga::Screen f = testing_fx::RenderOrDie("SINPLAS1", 1);
  testing_fx::ExpectPalette(f, Checks);
  const vga::DacTable& bios = vga::DefaultPalette();
  for (int i = 251 * 3; i < 768; ++i) EXPECT_EQ(f.Dac[i], bios[i]) << "DAC byte " << i;
}

// The steps reverse after entries 39, 83, 132, 186 and 245.  Red moves by
// more than 1 an entry until the fifth reversal, so between reversals its
// rounded values strictly rise or fall, and the direction flips at each one.
TEST(SinPlas1, RedReversesAfterTheListedEntries) {
  const vga::Screen f = testing_fx::RenderOrDie("SINPLAS1", 1);
  constexpr int Reversals[] = {39, 83, 132, 186, 245};
  int Segment = 0;
  for (int i = 0; i < 245; ++i) {
    if (Segment < 5 && i == Reversals[Segment]) ++Segment;
    const int Step = f.Dac[3 * (i + 1)] - f.Dac[3 * i];
    const int Direction = Segment % 2 == 0 ? 1 : -1;
    EXPECT_GT(Step * Direction, 0) << "red from entry " << i << " to " << i + 1;
  }
}

// The picture as one formula, from the table as defined (not the module's).
uint8_t Formula(int x, int y, uint8_t A, uint8_t B) {
  using vga::Pi;
  const auto S = [&](int i) {
    const int k = i & 255;
    return static_cast<uint8_t>(vga::Round(66 * std::sin(2.0L * k * Pi / 256)) + 66);
  };
  return S(S(S(B + 3 * y) + 3 * x) + S(S(A - 2 * y) - 2 * x));
}

// Frame n draws with PhaseA = 100 + n - 1 and PhaseB = 160 + 3 (n - 1): frame
// 33 has PhaseB 0 again and frame 157 PhaseA 0.
TEST(SinPlas1, FramesFollowTheFormulaAcrossThePhaseWraps) {
  for (int n : {1, 2, 32, 33, 156, 157}) {
    const vga::Screen f = testing_fx::RenderOrDie("SINPLAS1", n);
    const uint8_t A = static_cast<uint8_t>(100 + n - 1);
    const uint8_t B = static_cast<uint8_t>(160 + 3 * (n - 1));
    for (int y = 0; y < 200; y += 7)
      for (int x = 0; x < 320; x += 3)
        ASSERT_EQ(f.Pixels[320 * y + x], Formula(x, y, A, B)) << "frame " << n << " (" << x << ", " << y << ")";
    EXPECT_LE(*std::max_element(f.Pixels.begin(), f.Pixels.end()), 132) << "frame " << n;
  }
}

}  // namespace
