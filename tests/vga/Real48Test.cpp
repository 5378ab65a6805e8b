// The 6-byte real: how a store rounds, and sums and quotients stored after
// every step, whose rounded values differ from double precision.
#include <gtest/gtest.h>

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

// Running sums and quotients stored after every step, as the palette ramps
// of several effects build them (the ramps themselves are tested through
// those effects' frames).  Each expected value was worked out with exact
// rational arithmetic: the constant rounded to 64 bits, each operation
// rounded to 64 bits, each store to 40 bits with halves away from zero.
// Fifty additions of 0.63 end just above 31.5, so the entry rounds to 32,
// where a double would end just below it; fifty of 0.91 end below 45.5.
TEST(Real48, StoredAfterEveryStepAsASixByteVariable) {
  const auto Sum = [](long double step, int n) {
    Real48 r = 0;
    for (int i = 0; i < n; ++i) r = r + step;
    return r;
  };
  const struct {
    long double Step;
    int N;
    long double Value;
    int16_t Rounded;
  } sums[] = {
      {0.63L, 50, 0x1.f80000000ap+4L, 32},
      {0.91L, 50, 0x1.6bfffffff6p+5L, 45},
      {0.63L, 99, 0x1.f2f5c28f68p+5L, 62},
      {1.5L, 40, 60.0L, 60},  // exact all the way
  };
  for (const auto& c : sums) {
    SCOPED_TRACE(static_cast<double>(c.Step));
    const Real48 r = Sum(c.Step, c.N);
    EXPECT_EQ(static_cast<long double>(r), c.Value);
    EXPECT_EQ(Round(r), c.Rounded);
  }
  double d = 0;
  for (int i = 0; i < 50; ++i) d += 0.63;
  EXPECT_EQ(Round(d), 31);  // the double's sum, for contrast

  const struct {
    long double A, B, Quotient;
  } quotients[] = {
      {1.3L, 1.2L, 0x1.1555555554p+0L},
      {0.8L, 2.3L, 0x1.642c8590b2p-2L},
      {1.5L, 1.1L, 0x1.5d1745d174p+0L},
  };
  for (const auto& q : quotients) {
    const Real48 a = q.A;
    const Real48 r = a / q.B;
    EXPECT_EQ(static_cast<long double>(r), q.Quotient) << static_cast<double>(q.A) << " / " << static_cast<double>(q.B);
  }
}

}  // namespace
