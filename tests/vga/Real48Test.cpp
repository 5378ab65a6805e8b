// The 6-byte real, checked against palette ramps whose rounded values differ
// from double precision in a few entries.
#include <gtest/gtest.h>

#include <array>

#include "effects/FireRamp.h"
#include "vga/Real48.h"
#include "vga/Runtime.h"

namespace {

using vga::Real48;
using vga::Round;

TEST(Real48, StoreRoundsToFortyBitsHalvesAway) {
  // 1.3 and 0.8 as the nearest 6-byte values.
  EXPECT_NEAR(static_cast<double>(Real48(1.3L)), 1.29999999999927, 1e-14);
  EXPECT_NEAR(static_cast<double>(Real48(0.8L)), 0.80000000000018, 1e-14);
  // 1 + 2^-40 lies exactly between two 40-bit values: away from zero.
  EXPECT_EQ(static_cast<long double>(Real48(1.0L + 0x1p-40L)), 1.0L + 0x1p-39L);
  EXPECT_EQ(static_cast<long double>(Real48(-1.0L - 0x1p-40L)), -1.0L - 0x1p-39L);
  // Just below the half goes down.
  EXPECT_EQ(static_cast<long double>(Real48(1.0L + 0x1p-41L)), 1.0L);
  // Exponent range: below 2^-128 is zero; 2^127 and above overflow (205).
  EXPECT_EQ(static_cast<long double>(Real48(0x1p-129L)), 0.0L);
  EXPECT_EQ(static_cast<long double>(Real48(0x1p-128L)), 0x1p-128L);
  EXPECT_THROW(Real48(0x1p127L), vga::RunTimeError);
}

// The fire ramp: three sums stored after every addition.
TEST(Real48, FireRampMatchesTheTable) {
  Real48 r = 0, g = 0, b = 0;
  for (int i = 1; i <= 99; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Round(r), RampR[i - 1]);
    EXPECT_EQ(Round(g), RampG[i - 1]);
    EXPECT_EQ(Round(b), RampB[i - 1]);
    r = r + 0.63L;
    if (i > 30) g = g + 0.91L;
    if (i > 60) b = b + 1.5L;
  }
}

// The bouncing ramp of the basic sine plasma: check entries and the entries
// after which the increments reverse.
TEST(Real48, SinePlasmaRampMatchesCheckEntries) {
  struct Check {
    int Entry, R, G, B;
  };
  const Check checks[] = {{0, 4, 3, 3},      {14, 24, 21, 14},  {24, 40, 34, 22},
                          {39, 62, 54, 34},  {57, 37, 35, 28},  {69, 21, 22, 24},
                          {83, 2, 6, 19},    {132, 63, 51, 26}, {250, 58, 44, 24}};
  Real48 r = 2.0L, g = 2.0L, b = 2.0L;
  Real48 stepR = 1.5L, stepG = 1.3L, stepB = 0.8L;
  std::array<std::array<int, 3>, 251> pal{};
  std::vector<int> reversals;
  for (int i = 0; i <= 250; ++i) {
    r = r + stepR;
    g = g + stepG;
    b = b + stepB;
    pal[i] = {Round(r), Round(g), Round(b)};
    if (r >= 62 || g >= 62 || b >= 62 || r <= 2 || g <= 2 || b <= 2) {
      stepB = -stepB / 2.3L;
      stepG = -stepG / 1.2L;
      stepR = -stepR / 1.1L;
      reversals.push_back(i);
    }
  }
  for (const Check& c : checks) {
    SCOPED_TRACE(c.Entry);
    EXPECT_EQ(pal[c.Entry][0], c.R);
    EXPECT_EQ(pal[c.Entry][1], c.G);
    EXPECT_EQ(pal[c.Entry][2], c.B);
  }
  EXPECT_EQ(reversals, (std::vector<int>{39, 83, 132, 186, 245}));
}

}  // namespace
