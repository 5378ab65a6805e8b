// The software extended real against the x87, bit for bit: seeded random
// operands of every operation (millions in all), the edge cases the
// effects reach, and the golden digests the other processors are checked
// against.
#include "extended/Extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "extended/ExtendedCases.h"
#include "vga/Real48.h"

namespace {

using namespace extended_check;
using vga::LongDoubleFromBits;

constexpr Golden Goldens[] = {
#include "extended/Golden.inc"
};

std::string Show(ExtendedBits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016llx", b.SignExponent, static_cast<unsigned long long>(b.Significand));
  return text;
}

SoftExtended Soft(long double x) { return SoftExtended::FromBits(vga::ToBits(x)); }

// The distance in units of the last place between two finite values of
// the same sign.
uint64_t UlpDistance(ExtendedBits a, ExtendedBits b) {
  if ((a.SignExponent ^ b.SignExponent) & 0x8000) return ~uint64_t{0};
  const auto ordinal = [](ExtendedBits x) {
    return (static_cast<unsigned __int128>(x.SignExponent & 0x7FFF) << 63) | (x.Significand & ~Top) |
           (x.SignExponent & 0x7FFF ? 0 : x.Significand & Top);
  };
  const auto d = ordinal(a) > ordinal(b) ? ordinal(a) - ordinal(b) : ordinal(b) - ordinal(a);
  return static_cast<uint64_t>(d);
}

// Every operation over its random cases: the same bits as the x87 (the
// arc tangent within one unit in the last place).
TEST(ExtendedTest, EveryOperationGivesTheX87sBitsOverRandomOperands) {
  long total = 0;
  for (const OpInfo& op : Ops) {
    const bool trig = op.Id == Op::Sin || op.Id == Op::Cos || op.Id == Op::SinLarge || op.Id == Op::SinNearQuarterPi ||
                      op.Id == Op::CosNearQuarterPi || op.Id == Op::Atan;
    const int cases = trig ? 200000 : 400000;
    Generator g{Seed(op.Id) ^ 0xA5A5A5A5ULL};
    int mismatches = 0;
    int offByOne = 0;
    for (int i = 0; i < cases; ++i) {
      const auto in = Operands(op.Id, g, i);
      const ExtendedBits hard = Apply<long double>(op.Id, in);
      const ExtendedBits soft = Apply<SoftExtended>(op.Id, in);
      if (hard == soft) continue;
      if (op.Id == Op::Atan && UlpDistance(hard, soft) == 1) {
        ++offByOne;
        continue;
      }
      if (++mismatches <= 3)
        ADD_FAILURE() << op.Name << "(" << Show(in[0]) << ", " << Show(in[1]) << "): x87 " << Show(hard)
                      << ", software " << Show(soft);
    }
    total += cases;
    EXPECT_EQ(mismatches, 0) << op.Name;
    if (op.Id == Op::Atan) std::printf("atan: %d of %d results one unit in the last place off\n", offByOne, cases);
  }
  std::printf("%ld cases compared\n", total);
}

// The digests the cross-built self-check compares with: the x87's own
// (for the arc tangent, the software's), and the software's equal them.
TEST(ExtendedTest, DigestsAreTheGoldenOnes) {
  std::string table;
  bool same = true;
  for (const OpInfo& op : Ops) {
    const uint64_t hard = Digest<long double>(op.Id);
    const uint64_t soft = Digest<SoftExtended>(op.Id);
    const uint64_t golden = op.Id == Op::Atan ? soft : hard;
    char line[96];
    std::snprintf(line, sizeof line, "    {\"%s\", 0x%016llxULL},\n", std::string(op.Name).c_str(),
                  static_cast<unsigned long long>(golden));
    table += line;
    uint64_t stored = 0;
    for (const Golden& g : Goldens)
      if (g.Name == op.Name) stored = g.Digest;
    same &= stored == golden;
    if (op.Id != Op::Atan) {
      EXPECT_EQ(soft, hard) << op.Name;
    }
  }
  EXPECT_TRUE(same) << "Golden.inc should read:\n" << table;
}

// Halves and near-halves of the rounding to whole numbers (Round, rint,
// floor, trunc) and of the store into a double, at many magnitudes.
TEST(ExtendedTest, HalvesAndNearHalvesRoundAsOnTheX87) {
  std::vector<long double> values;
  for (long double n : {0.0L, 1.0L, 2.0L, 3.0L, 62.0L, 63.0L, 255.0L, 32767.0L, 1e9L, 0x1p62L, 0x1p63L})
    for (long double half : {0.5L, -0.5L, 0.25L, 0.75L}) {
      const long double x = n + half;
      for (long double v : {x, std::nextafter(x, 1e30L), std::nextafter(x, -1e30L)}) {
        values.push_back(v);
        values.push_back(-v);
      }
    }
  for (long double v : values) {
    const SoftExtended s = Soft(v);
    EXPECT_EQ(ToBits(Rint(s)), ToBits(std::rint(v))) << Show(ToBits(v));
    EXPECT_EQ(ToBits(Floor(s)), ToBits(std::floor(v))) << Show(ToBits(v));
    EXPECT_EQ(ToBits(TruncWhole(s)), ToBits(std::trunc(v))) << Show(ToBits(v));
    if (std::fabs(v) < 2e9L) {
      EXPECT_EQ(vga::Round(s), vga::Round(v)) << Show(ToBits(v));
      EXPECT_EQ(vga::Trunc(s), vga::Trunc(v)) << Show(ToBits(v));
    }
  }
  // A double's half: 2^-53 above 1, and the values either side; the
  // smallest denormal's half.
  for (ExtendedBits b : {ExtendedBits{0x8000000000000400ULL, 0x3FFF},
                         {0x8000000000000C00ULL, 0x3FFF},
                         {0x8000000000000401ULL, 0x3FFF},
                         {0x80000000000003FFULL, 0x3FFF},
                         {0x8000000000000000ULL, 0x3FFF - 1075},
                         {0x8000000000000001ULL, 0x3FFF - 1075},
                         {0xFFFFFFFFFFFFFC00ULL, 0x3FFF + 1023},
                         {0xFFFFFFFFFFFFFBFFULL, 0x3FFF + 1023}})
    EXPECT_EQ(static_cast<double>(SoftExtended::FromBits(b)), static_cast<double>(LongDoubleFromBits(b))) << Show(b);
}

// The values the effects round where the last bit decides the pixel: the
// cosines of b pi/15 (exactly -1/2 would be wrong at b = 10 and 20),
// scaled sines of the palettes, and the kernels' boundaries.
TEST(ExtendedTest, TheEffectsNearHalvesAndTheKernelsBoundaries) {
  const SoftExtended pi = Soft(vga::Pi);
  for (int b = 0; b <= 60; ++b) {
    const long double x = b * vga::Pi / 15;
    const SoftExtended s = SoftExtended(b) * pi / 15;
    ASSERT_EQ(ToBits(s), ToBits(x));
    EXPECT_EQ(ToBits(Cos(s)), ToBits(std::cos(x))) << b;
    EXPECT_EQ(ToBits(Sin(s)), ToBits(std::sin(x))) << b;
    EXPECT_EQ(vga::Round(Cos(s) * 31 + 32), vga::Round(std::cos(x) * 31 + 32)) << b;
  }
  EXPECT_NE(ToBits(Cos(SoftExtended(10) * pi / 15)), ToBits(SoftExtended(-0.5)));
  for (int i = 0; i < 256; ++i) {
    const long double x = i * 2 * vga::Pi / 256;
    const SoftExtended s = SoftExtended(i) * 2 * pi / 256;
    EXPECT_EQ(vga::Round(Sin(s) * 63), vga::Round(std::sin(x) * 63)) << i;
    EXPECT_EQ(ToBits(Sin(s) * 63), ToBits(std::sin(x) * 63)) << i;
  }
  const std::vector<ExtendedBits> edges = {
      {0x8000000000000000ULL, 0x3FFF - 33}, {0xFFFFFFFFFFFFFFFFULL, 0x3FFF - 34},  // 2^-33
      {0x9800000000000000ULL, 0x3FFC},      {0x97FFFFFFFFFFFFFFULL, 0x3FFC},       // 0.1484375
      {0xC90FDAA2FFFFFFFFULL, 0x3FFE},      {0xC90FDAA300000000ULL, 0x3FFE},       // pi/4
      {0xC90FDAA22168C234ULL, 0x3FFF},      {0xC90FDAA22168C235ULL, 0x3FFF},       // pi/2
      {0xC90FDAA22168C235ULL, 0x4000},      {0xC90FDAA22168C235ULL, 0x4001},       // pi, 2 pi
      {0x8000000000000000ULL, 0x3FFF + 33}, {0x8000000000000001ULL, 0x3FFF + 33},  // 2^33
      {0xFFFFFFFFFFFFFFFFULL, 0x3FFF + 32}, {0xFFFFFFFFFFFFFFFFULL, 0x7FFE},
  };
  for (ExtendedBits e : edges)
    for (bool negative : {false, true}) {
      ExtendedBits b = e;
      if (negative) b.SignExponent |= 0x8000;
      const long double x = LongDoubleFromBits(b);
      EXPECT_EQ(ToBits(Sin(SoftExtended::FromBits(b))), ToBits(std::sin(x))) << Show(b);
      EXPECT_EQ(ToBits(Cos(SoftExtended::FromBits(b))), ToBits(std::cos(x))) << Show(b);
      EXPECT_LE(UlpDistance(ToBits(Atan(SoftExtended::FromBits(b))), ToBits(std::atan(x))), 1u) << Show(b);
    }
}

// Zeros, infinities and NaNs: the signs of zero sums and products, the
// x87's default NaN for invalid operations, a NaN operand passed on.
TEST(ExtendedTest, ZerosInfinitiesAndNaNsAsOnTheX87) {
  const long double inf = INFINITY;
  const long double nan = std::nanl("");
  const std::vector<long double> v = {0.0L, -0.0L, inf, -inf, nan, -nan, 1.0L, -1.0L, 0x1p-16445L, 0x1p16383L};
  for (long double a : v) {
    for (long double b : v) {
      const SoftExtended x = Soft(a);
      const SoftExtended y = Soft(b);
      EXPECT_EQ(ToBits(x + y), ToBits(a + b)) << Show(ToBits(a)) << " + " << Show(ToBits(b));
      EXPECT_EQ(ToBits(x - y), ToBits(a - b)) << Show(ToBits(a)) << " - " << Show(ToBits(b));
      EXPECT_EQ(ToBits(x * y), ToBits(a * b)) << Show(ToBits(a)) << " * " << Show(ToBits(b));
      EXPECT_EQ(ToBits(x / y), ToBits(a / b)) << Show(ToBits(a)) << " / " << Show(ToBits(b));
      EXPECT_EQ(x < y, a < b);
      EXPECT_EQ(x == y, a == b);
    }
    const SoftExtended x = Soft(a);
    for (auto [soft, hard] : {std::pair{Sqrt(x), std::sqrt(a)},
                              {Sin(x), std::sin(a)},
                              {Cos(x), std::cos(a)},
                              {Atan(x), std::atan(a)},
                              {Floor(x), std::floor(a)},
                              {Rint(x), std::rint(a)},
                              {Fabs(x), std::fabs(a)}})
      EXPECT_EQ(ToBits(soft), ToBits(hard)) << Show(ToBits(a));
  }
}

// Where long double is a quad (arm64, WebAssembly), a literal such as
// 0.075L is the quad nearest the decimal, and the software type rounds it
// once more: for every decimal literal the effects write, that gives the
// x87's literal, the extended real nearest the decimal.  (The quad here is
// the compiler's, the quotient correctly rounded like a literal.)
TEST(ExtendedTest, TheEffectsLiteralsThroughAQuadAreTheX87s) {
  const std::pair<int, int> literals[] = {{2, 100}, {3, 100},  {75, 1000}, {9, 100}, {13, 100}, {26, 100}, {3, 10},
                                          {5, 10},  {63, 100}, {6, 10},    {7, 10},  {8, 10},   {91, 100}, {11, 10},
                                          {12, 10}, {13, 10},  {15, 10},   {19, 10}, {23, 10},  {25, 10},  {28, 10},
                                          {31, 10}, {45, 10},  {1, 10},    {1, 3},   {2, 3},    {1, 7},    {17, 100}};
  for (auto [n, d] : literals) {
    const __float128 quad = static_cast<__float128>(n) / d;
    uint64_t w[2];
    std::memcpy(w, &quad, 16);
    EXPECT_EQ(SoftExtended::FromQuad(w[0], w[1]).Bits(), ToBits(static_cast<long double>(n) / d)) << n << "/" << d;
  }
}

// The 6-byte real stores a software value as it stores the x87's.
TEST(ExtendedTest, Real48StoresTheSameBits) {
  Generator g{48};
  for (int i = 0; i < 100000; ++i) {
    const ExtendedBits b = Value(g, 16383 - 120, 16383 + 120);
    if ((b.SignExponent & 0x7FFF) > 16383 + 120 || (b.SignExponent & 0x7FFF) < 16383 - 120) continue;
    const long double x = LongDoubleFromBits(b);
    const SoftExtended sum = SoftExtended::FromBits(b) + 0.075L;
    EXPECT_EQ(ToBits(vga::Real48::Store(LongDoubleFromBits(sum.Bits()))), ToBits(vga::Real48::Store(x + 0.075L)));
  }
}

// TOP draws its spiral once: 256 (sin(sqrt(x^2 + y^2)) + 2 atan(x / y) / pi)
// rounded, over the grid its 6-byte sums walk (and with its variants'
// factors, 3 sqrt and 6 atan).  The software arc tangent gives the same
// picture as the x87's.
TEST(ExtendedTest, TopsSpiralIsTheSameWithTheSoftwareArcTangent) {
  const auto store = [](SoftExtended x) { return Soft(vga::Real48::Store(LongDoubleFromBits(x.Bits()))); };
  const SoftExtended pi = Soft(vga::Pi);
  for (auto [rings, turns] : {std::pair{1, 2}, {3, 2}, {1, 6}}) {
    int differences = 0;
    vga::Real48 hy = -9.0L;
    SoftExtended sy = -9;
    for (int i = 1; i <= 200; ++i) {
      vga::Real48 hx = -12.0L;
      SoftExtended sx = -12;
      for (int j = 1; j <= 320; ++j) {
        const long double x = hx;
        const long double y = hy;
        ASSERT_EQ(ToBits(sx), ToBits(x));
        const int32_t hard =
            vga::Round(256 * (std::sin(rings * std::sqrt(x * x + y * y)) + turns * std::atan(x / y) / vga::Pi));
        const int32_t soft = vga::Round(256 * (Sin(rings * Sqrt(sx * sx + sy * sy)) + turns * Atan(sx / sy) / pi));
        differences += hard != soft;
        hx = hx + 0.075L;
        sx = store(sx + 0.075L);
      }
      hy = hy + 0.09L;
      sy = store(sy + 0.09L);
    }
    EXPECT_EQ(differences, 0) << rings << " sqrt, " << turns << " atan";
  }
}

}  // namespace
