// The extended real's checks: seeded operands that reach the corners of
// every rounding, each operation applied to them in either implementation
// (long double on the x87, or SoftExtended), and a digest of the results.
//
// The same operands and digests serve two checks: on x86-64 the software
// results are compared with the x87's one by one, and the x87's digests
// are the golden ones in Golden.inc; on another processor the self-check
// program compares the software digests with that file.
#pragma once

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "extended/Extended.h"
#include "vga/Real48.h"

namespace extended_check {

using vga::ExtendedBits;
using vga::SoftExtended;
using vga::ToBits;

// The functions of either type: the software's found by argument-dependent
// lookup, the x87's those of the C library.
#if defined(__x86_64__) || defined(__i386__)
using namespace vga::x87;
#endif

// SplitMix64.
struct Generator {
  uint64_t State;
  uint64_t Next() {
    uint64_t z = (State += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Between(int low, int high) { return low + static_cast<int>(Next() % uint64_t(high - low + 1)); }
};

constexpr uint64_t Top = uint64_t{1} << 63;

// A significand of one of the shapes that make ties, carries and exact
// results: random, short (trailing zeros), runs of ones, an exact half at
// a random position, just above a power of two.
inline uint64_t Significand(Generator& g) {
  const uint64_t r = g.Next();
  const int k = g.Between(0, 63);
  switch (g.Next() % 8) {
    case 4:
      return Top | (r << k);
    case 5:
      return Top | (g.Next() % 2 ? ~uint64_t{0} >> k : ~uint64_t{0} << k);
    case 6: {
      const uint64_t half = uint64_t{1} << k;
      return Top | (r & ~((half << 1) - 1)) | half;
    }
    case 7:
      return Top | (r >> k);
    default:
      return Top | r;
  }
}

inline ExtendedBits Make(bool negative, int biased, uint64_t significand) {
  return {significand, static_cast<uint16_t>((negative ? 0x8000 : 0) | biased)};
}

// Zeros, infinities, a quiet NaN, denormals and the extremes.
inline ExtendedBits Special(Generator& g) {
  const bool negative = g.Next() % 2;
  switch (g.Next() % 7) {
    case 0:
      return Make(negative, 0, 0);
    case 1:
      return Make(negative, 0x7FFF, Top);
    case 2:
      return Make(negative, 0x7FFF, Top | (uint64_t{1} << 62) | (g.Next() >> 2));
    case 3:
      return Make(negative, 0, g.Next() >> g.Between(1, 63));
    case 4:
      return Make(negative, 0, 1);
    case 5:
      return Make(negative, 0x7FFE, ~uint64_t{0});
    default:
      return Make(negative, 1, Top);
  }
}

// A value with a biased exponent in [low, high]; one in 64 is special.
inline ExtendedBits Value(Generator& g, int low, int high) {
  if (g.Next() % 64 == 0) return Special(g);
  const int biased = g.Between(low, high);
  const uint64_t significand = Significand(g);
  return Make(g.Next() % 2, biased, biased == 0 ? significand & ~Top : significand);
}

constexpr int Bias = 16383;

enum class Op {
  Add,
  Subtract,
  Multiply,
  Divide,
  AddWide,
  MultiplyWide,
  DivideWide,
  Compare,
  Sqrt,
  Rint,
  Trunc,
  Floor,
  RuntimeRound,
  FromDouble,
  ToDouble,
  FromInt64,
  ToInt64,
  Sin,
  Cos,
  SinLarge,
  SinNearQuarterPi,
  CosNearQuarterPi,
  Atan,
  LongDoubleRoundTrip,
  Literal,
  TopSpiral,
};

struct OpInfo {
  Op Id;
  std::string_view Name;
};
constexpr OpInfo Ops[] = {
    {Op::Add, "add"},
    {Op::Subtract, "subtract"},
    {Op::Multiply, "multiply"},
    {Op::Divide, "divide"},
    {Op::AddWide, "add-wide"},
    {Op::MultiplyWide, "multiply-wide"},
    {Op::DivideWide, "divide-wide"},
    {Op::Compare, "compare"},
    {Op::Sqrt, "sqrt"},
    {Op::Rint, "rint"},
    {Op::Trunc, "trunc"},
    {Op::Floor, "floor"},
    {Op::RuntimeRound, "round"},
    {Op::FromDouble, "from-double"},
    {Op::ToDouble, "to-double"},
    {Op::FromInt64, "from-int64"},
    {Op::ToInt64, "to-int64"},
    {Op::Sin, "sin"},
    {Op::Cos, "cos"},
    {Op::SinLarge, "sin-large"},
    {Op::SinNearQuarterPi, "sin-near-quarter-pi"},
    {Op::CosNearQuarterPi, "cos-near-quarter-pi"},
    {Op::Atan, "atan"},
    {Op::LongDoubleRoundTrip, "long-double-round-trip"},
    {Op::Literal, "literal"},
    {Op::TopSpiral, "top-spiral"},
};

// The decimal literals the effects write (where long double is a quad, a
// literal passes through it on its way into the software type).
template <class T>
T Literal(uint64_t i) {
  static const T literals[] = {0.02L, 0.03L, 0.075L, 0.09L,  0.13L,         0.26L, 0.3L,  0.5L,   0.63L, 0.6L,
                               0.7L,  0.8L,  0.91L,  1.1L,   1.2L,          1.3L,  1.5L,  1.9L,   2.3L,  2.5L,
                               2.8L,  3.1L,  4.5L,   220.0L, 2147483647.0L, 0.1L,  0.17L, 1e-30L, 1e30L, vga::Pi};
  return literals[i % (sizeof literals / sizeof *literals)];
}

// pi/4 in extended precision and the bits below it.
constexpr ExtendedBits QuarterPi = {0xC90FDAA22168C235ULL, 0x3FFE};

// The operands of case number n of an operation.
inline std::array<ExtendedBits, 2> Operands(Op op, Generator& g, int n) {
  const ExtendedBits a = Value(g, Bias - 40, Bias + 40);
  const int near = (a.SignExponent & 0x7FFF) + g.Between(-70, 70);
  switch (op) {
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::Compare:
      return {a, g.Next() % 16 == 0 ? a : Value(g, near, near)};
    case Op::AddWide:
    case Op::MultiplyWide:
    case Op::DivideWide: {
      const ExtendedBits w = Value(g, 0, 0x7FFE);
      const int e = w.SignExponent & 0x7FFF;
      return {w, g.Next() % 2 ? Value(g, 0, 0x7FFE) : Value(g, std::max(0, e - 70), std::min(0x7FFE, e + 70))};
    }
    case Op::Sqrt:
      return {Value(g, 0, 0x7FFE), ExtendedBits{}};
    case Op::Rint:
    case Op::Trunc:
    case Op::Floor:
    case Op::RuntimeRound:
      return {Value(g, Bias - 3, Bias + (op == Op::RuntimeRound ? 30 : 70)), ExtendedBits{}};
    case Op::FromDouble:
    case Op::FromInt64:
      return {ExtendedBits{g.Next(), 0}, ExtendedBits{}};
    case Op::ToDouble:
      return {Value(g, Bias - 1100, Bias + 1100), ExtendedBits{}};
    case Op::ToInt64:
      return {Value(g, Bias - 3, Bias + 62), ExtendedBits{}};
    case Op::Sin:
    case Op::Cos:
      return {Value(g, Bias - 70, Bias + 33), ExtendedBits{}};
    case Op::SinLarge:
      return {Value(g, Bias + 33, 0x7FFE), ExtendedBits{}};
    case Op::SinNearQuarterPi:
    case Op::CosNearQuarterPi: {
      // k pi/4, rounded, a few units in the last place away.
      const SoftExtended k = static_cast<int64_t>(g.Next() >> g.Between(30, 63));
      const auto offset = static_cast<int64_t>(g.Next() % 64) - 32;
      ExtendedBits b = (k * SoftExtended::FromBits(QuarterPi)).Bits();
      b.Significand += static_cast<uint64_t>(offset);
      if (!(b.Significand & Top)) b.Significand |= Top;
      return {b, ExtendedBits{}};
    }
    case Op::Atan:
      return {Value(g, Bias - 70, Bias + 70), ExtendedBits{}};
    case Op::LongDoubleRoundTrip:
      return {Value(g, 0, 0x7FFE), ExtendedBits{}};
    case Op::Literal:
      return {ExtendedBits{g.Next(), 0}, ExtendedBits{}};
    case Op::TopSpiral:  // every pixel in turn: column, row
      return {ExtendedBits{uint64_t(n % 320), 0}, ExtendedBits{uint64_t(n / 320 % 200), 0}};
  }
  return {};
}

template <class T>
T From(ExtendedBits b);

template <>
inline SoftExtended From<SoftExtended>(ExtendedBits b) {
  return SoftExtended::FromBits(b);
}
#if defined(__x86_64__) || defined(__i386__)
template <>
inline long double From<long double>(ExtendedBits b) {
  return vga::LongDoubleFromBits(b);
}
#endif

// A store into a 6-byte real, on either type's bits.
template <class T>
T Store48(T x) {
  return From<T>(ToBits(vga::Real48::Store(vga::ExtendedFromBits(ToBits(x)))));
}

// TOP's grid: X from -12 by 0.075 along a row, Y from -9 by 0.09 down a
// column, each step a sum stored into a 6-byte real.
template <class T>
struct TopGrid {
  T X[320];
  T Y[200];
  TopGrid() {
    T x = -12;
    T y = -9;
    for (int k = 0; k < 320; ++k) {
      X[k] = x;
      if (k < 200) Y[k] = y;
      x = Store48(T(x + T(0.075L)));
      y = Store48(T(y + T(0.09L)));
    }
  }
};

inline ExtendedBits Word(uint64_t w) { return {w, 0}; }

// The result of one case.  Conversions to integers stay in the range of
// the integer; RuntimeRound gives the runtime's Round and Trunc.
template <class T>
ExtendedBits Apply(Op op, const std::array<ExtendedBits, 2>& in) {
  if (op == Op::TopSpiral) {
    // One pixel of TOP's spiral, before its low 8 bits are taken.
    static const TopGrid<T> grid;
    const T x = grid.X[in[0].Significand];
    const T y = grid.Y[in[1].Significand];
    return Word(uint32_t(vga::Round(T(256 * (Sin(Sqrt(x * x + y * y)) + 2 * Atan(x / y) / From<T>(ToBits(vga::Pi)))))));
  }
  const T a = From<T>(in[0]);
  const T b = From<T>(in[1]);
  switch (op) {
    case Op::Add:
    case Op::AddWide:
      return ToBits(T(a + b));
    case Op::Subtract:
      return ToBits(T(a - b));
    case Op::Multiply:
    case Op::MultiplyWide:
      return ToBits(T(a * b));
    case Op::Divide:
    case Op::DivideWide:
      return ToBits(T(a / b));
    case Op::Compare:
      return Word(uint64_t{a < b} | uint64_t{a == b} << 1 | uint64_t{a <= b} << 2 | uint64_t{a > b} << 3 |
                  uint64_t{a >= b} << 4 | uint64_t{a != b} << 5);
    case Op::Sqrt:
      return ToBits(T(Sqrt(a)));
    case Op::Rint:
      return ToBits(T(Rint(a)));
    case Op::Trunc:
      return ToBits(T(TruncWhole(a)));
    case Op::Floor:
      return ToBits(T(Floor(a)));
    case Op::RuntimeRound: {
      if (!(Fabs(a) < 2147483647.0)) return Word(0);
      const int32_t r = vga::Round(a);
      const int32_t t = vga::Trunc(a);
      return Word(uint64_t(uint32_t(r)) << 32 | uint32_t(t));
    }
    case Op::FromDouble: {
      double d;
      std::memcpy(&d, &in[0].Significand, 8);
      return ToBits(T(d));
    }
    case Op::ToDouble: {
      const double d = static_cast<double>(a);
      uint64_t w;
      std::memcpy(&w, &d, 8);
      return Word(w);
    }
    case Op::FromInt64:
      return ToBits(T(static_cast<int64_t>(in[0].Significand)));
    case Op::ToInt64:
      if (!(Fabs(a) < 0x1p63)) return Word(0);
      return Word(static_cast<uint64_t>(static_cast<int64_t>(a)));
    case Op::Sin:
    case Op::SinLarge:
    case Op::SinNearQuarterPi:
      return ToBits(T(Sin(a)));
    case Op::Cos:
    case Op::CosNearQuarterPi:
      return ToBits(T(Cos(a)));
    case Op::Atan:
      return ToBits(T(Atan(a)));
    case Op::LongDoubleRoundTrip:
      return ToBits(T(static_cast<long double>(a)));
    case Op::Literal:
      return ToBits(Literal<T>(in[0].Significand));
    case Op::TopSpiral:
      break;
  }
  return {};
}

// FNV-1a over the results' ten bytes.
inline uint64_t Fold(uint64_t h, ExtendedBits r) {
  for (int i = 0; i < 8; ++i) h = (h ^ ((r.Significand >> (8 * i)) & 0xFF)) * 0x100000001B3ULL;
  for (int i = 0; i < 2; ++i) h = (h ^ ((r.SignExponent >> (8 * i)) & 0xFF)) * 0x100000001B3ULL;
  return h;
}

// The seed of an operation's cases, and how many the digests cover.
inline uint64_t Seed(Op op) { return 0x5EED0000ULL + static_cast<uint64_t>(op); }
constexpr int DigestCases = 100000;

template <class T>
uint64_t Digest(Op op, int cases = DigestCases) {
  Generator g{Seed(op)};
  uint64_t h = 0xCBF29CE484222325ULL;
  for (int i = 0; i < cases; ++i) h = Fold(h, Apply<T>(op, Operands(op, g, i)));
  return h;
}

struct Golden {
  std::string_view Name;
  uint64_t Digest;
};

}  // namespace extended_check
