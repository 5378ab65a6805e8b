// The 6-byte real: how a store rounds, and sums and quotients stored after
// every step, whose rounded values differ from double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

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

// The store against its rule written the plain way, over values of every
// size and sign, and the values right at a half of the last kept bit.
TEST(Real48, StoreIsRoundingToFortyBitsHalvesAwayFromZero) {
  auto rule = [](long double x) -> long double {
    if (x == 0 || std::isnan(x)) return 0;
    int e = 0;
    const long double m = std::frexp(x, &e);
    const long double r = std::ldexp(std::round(std::ldexp(m, 40)), e - 40);
    return std::fabs(r) < 0x1p-128L ? 0 : r;
  };
  uint64_t seed = 12345;
  auto next = [&] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull; };
  for (int i = 0; i < 200000; ++i) {
    const int power = static_cast<int>(next() >> 32) % 250 - 128;
    long double x = std::ldexp(static_cast<long double>(next() | 1), power - 64);
    if (next() & 1) x = -x;
    if (std::fabs(rule(x)) >= 0x1p127L) continue;
    ASSERT_EQ(vga::Real48::Store(x), rule(x)) << static_cast<double>(x);
  }
  for (long double half : {1.0L + 0x1p-40L, 3.0L + 0x1p-39L, -(1.0L + 0x1p-40L), 2.0L - 0x1p-41L}) {
    EXPECT_EQ(vga::Real48::Store(half), rule(half)) << static_cast<double>(half);
  }
  EXPECT_EQ(vga::Real48::Store(0x1p-129L), 0);
  EXPECT_EQ(vga::Real48::Store(std::nanl("")), 0);
  EXPECT_THROW(vga::Real48::Store(0x1p127L - 0x1p86L), vga::RunTimeError);  // rounds up to 2^127
}
