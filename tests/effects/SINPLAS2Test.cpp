// The variant sine plasma: the picture against its closed formula (also
// once the phases run negative and past 16 bits), the tiling its rectified
// sine gives, and the bouncing palette ramps of the sinus group, which share
// one rule and are checked here in one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Runtime.h"

namespace {

// A bouncing ramp: R, G, B climb or fall by their steps and all turn
// together after the listed entries.
struct RampCase {
  const char* Name;
  std::vector<testing_fx::PaletteCheck> Checks;
  std::vector<int> Reversals;
  // Entries written with an intensity of 64 or more: the DAC keeps the low
  // 6 bits, so they show as the check entries say, but the ramp ran on.
  std::vector<testing_fx::PaletteCheck> WrittenAs = {};
};

const RampCase Ramps[] = {
    {"SINPLAS2",
     {{0, 2, 3, 3},
      {4, 4, 5, 6},
      {24, 14, 20, 22},
      {34, 20, 27, 30},
      {44, 24, 34, 38},
      {74, 40, 55, 62},
      {150, 2, 3, 3},
      {250, 28, 39, 44}},
     {75, 151, 227}},
    {"SINLINE",
     {{0, 4, 3, 3}, {4, 14, 5, 6}, {23, 62, 19, 21}, {47, 2, 2, 2}, {100, 14, 6, 6}, {250, 30, 10, 11}},
     {23, 47, 71, 95, 119, 143, 167, 191, 215, 239}},
    {"SINPICT",
     {{0, 5, 5, 3}, {14, 48, 44, 14}, {19, 0, 58, 18}, {20, 61, 55, 17}, {100, 18, 16, 8}, {250, 33, 30, 10}},
     {19, 41, 65, 92, 121, 153, 189, 228},
     {{19, 64, 58, 18}}},
};

int Channel(const vga::Screen& f, int Entry, int c) { return f.Dac[3 * Entry + c]; }

// An entry as the ramp wrote it.
int Written(const RampCase& r, const vga::Screen& f, int Entry, int c) {
  for (const testing_fx::PaletteCheck& w : r.WrittenAs)
    if (w.Index == Entry) return c == 0 ? w.R : c == 1 ? w.G : w.B;
  return Channel(f, Entry, c);
}

TEST(SinRamps, CheckEntriesAndUnwrittenEntries) {
  const vga::DacTable& bios = vga::DefaultPalette();
  for (const RampCase& r : Ramps) {
    SCOPED_TRACE(r.Name);
    const vga::Screen f = testing_fx::RenderOrDie(r.Name, 1);
    for (const testing_fx::PaletteCheck& c : r.Checks) {
      EXPECT_EQ(Channel(f, c.Index, 0), c.R) << "entry " << c.Index;
      EXPECT_EQ(Channel(f, c.Index, 1), c.G) << "entry " << c.Index;
      EXPECT_EQ(Channel(f, c.Index, 2), c.B) << "entry " << c.Index;
    }
    for (int i = 251 * 3; i < 768; ++i) EXPECT_EQ(f.Dac[i], bios[i]) << "DAC byte " << i;
    for (const testing_fx::PaletteCheck& w : r.WrittenAs) {
      EXPECT_EQ(Channel(f, w.Index, 0), w.R % 64) << "entry " << w.Index;
      EXPECT_EQ(Channel(f, w.Index, 1), w.G % 64) << "entry " << w.Index;
      EXPECT_EQ(Channel(f, w.Index, 2), w.B % 64) << "entry " << w.Index;
    }
  }
}

// Between two reversals every channel moves one way only (rounding may hold
// it for an entry), and at each reversal some channel peaks strictly: a
// turn placed one entry early or late breaks one or the other.
TEST(SinRamps, AllThreeTurnTogetherAfterTheListedEntries) {
  for (const RampCase& r : Ramps) {
    SCOPED_TRACE(r.Name);
    const vga::Screen f = testing_fx::RenderOrDie(r.Name, 1);
    size_t Turns = 0;
    int Direction = 1;
    for (int i = 0; i < 250; ++i) {
      for (int c = 0; c < 3; ++c)
        EXPECT_GE((Written(r, f, i + 1, c) - Written(r, f, i, c)) * Direction, 0)
            << "channel " << c << " from entry " << i << " to " << i + 1;
      if (Turns < r.Reversals.size() && i + 1 == r.Reversals[Turns]) {
        const int n = i + 1;
        bool Peak = false;
        for (int c = 0; c < 3; ++c)
          Peak = Peak || ((Written(r, f, n, c) - Written(r, f, n - 1, c)) * Direction > 0 &&
                          (Written(r, f, n, c) - Written(r, f, n + 1, c)) * Direction > 0);
        EXPECT_TRUE(Peak) << "no channel turns at entry " << n;
        Direction = -Direction;
        ++Turns;
      }
    }
    EXPECT_EQ(Turns, r.Reversals.size());
  }
}

// The ramp touches 63 at its tops and 2 at its bottoms, nothing beyond.
TEST(SinPlas2, PaletteRangeIs2To63) {
  const vga::Screen f = testing_fx::RenderOrDie("SINPLAS2", 1);
  const auto Ramp = f.Dac.begin() + 3 * 251;
  EXPECT_EQ(*std::max_element(f.Dac.begin(), Ramp), 63);
  EXPECT_EQ(*std::min_element(f.Dac.begin(), Ramp), 2);
}

// Round(60 |sin(pi i / 128)|), from the definition, not from the module.
int S(int i) { return vga::Round(60 * std::fabs(std::sin(vga::Pi * (i & 255) / 128))); }

// Frame n draws phase f = n - 1: C runs negative from frame 27, B from 68,
// A from 102, and C passes -32768 (wrapping its 16 bits) at frame 8219.
TEST(SinPlas2, FramesFollowTheFormulaAlsoWithNegativePhases) {
  for (int n : {1, 2, 27, 68, 102, 300, 8300}) {
    const vga::Screen fr = testing_fx::RenderOrDie("SINPLAS2", n);
    const int f = n - 1;
    int Max = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int v = S(100 - f + 3 * x) + S(200 - 3 * f - 2 * x) + S(100 - 4 * f + 2 * y) + S(150 + 2 * f - 2 * y);
        ASSERT_EQ(fr.Pixels[320 * y + x], v) << "frame " << n << " (" << x << ", " << y << ")";
        Max = std::max(Max, v);
      }
    }
    EXPECT_LE(Max, 240);
  }
}

// |sin| repeats every 128 entries: 3 * 128 and 2 * 128 columns, 2 * 64 rows
// are whole turns of every index, so the picture tiles 128 wide, 64 high
// (a table of one plain sine period would need 256 and 128).
TEST(SinPlas2, TwoHumpsMakeThePictureTile128By64) {
  const vga::Screen f = testing_fx::RenderOrDie("SINPLAS2", 40);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x + 128 < 320; ++x) ASSERT_EQ(f.Pixels[320 * y + x], f.Pixels[320 * y + x + 128]) << x << ", " << y;
  for (int y = 0; y + 64 < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(f.Pixels[320 * y + x], f.Pixels[320 * (y + 64) + x]) << x << ", " << y;
}

}  // namespace
