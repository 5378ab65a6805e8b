// The extended real: the x87's 80-bit format (sign, 15-bit exponent, 64-bit
// significand with an explicit integer bit) and its rules (every operation
// rounded to nearest, ties to even; zeros, infinities and NaNs as the x87
// gives them).
//
// On x86-64 Extended is long double itself.  Elsewhere, or wherever the
// macro VZT_SOFT_EXTENDED is defined, it is SoftExtended: the same format
// and rounding done with integer arithmetic, so that a frame computed in it
// is the frame the x87 computes.  SoftExtended is compiled on every
// processor, so its results can be compared with the hardware's.
//
//   Extended x = Sin(a) * 63;     Extended y = Sqrt(x * x + 1);
//
// Sin and Cos give the bits of the x86-64 C library's sinl and cosl,
// Sqrt is correctly rounded as the x87's fsqrt, Atan differs from the
// x87's fpatan by at most one unit in the last place (see Extended.cpp).
// An include guard, not #pragma once: the build tree holds a second copy of
// the installed headers, and a file may meet both.
#ifndef VZT_EXTENDED_H
#define VZT_EXTENDED_H

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vga {

// Declared in Machine.h too; this header stands before it.
[[noreturn]] void RunError(int code);

// The ten bytes of an extended real, as they lie in memory.
struct ExtendedBits {
  uint64_t Significand = 0;
  uint16_t SignExponent = 0;
  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

class SoftExtended {
 public:
  constexpr SoftExtended() = default;
  template <std::signed_integral T>
  SoftExtended(T n) : SoftExtended(FromInt64(n)) {}  // NOLINT: exact, as in long double
  template <std::unsigned_integral T>
  SoftExtended(T n) : SoftExtended(FromUint64(n)) {}       // NOLINT: exact
  SoftExtended(float x) : SoftExtended(FromDouble(x)) {}   // NOLINT: exact
  SoftExtended(double x) : SoftExtended(FromDouble(x)) {}  // NOLINT: exact
  // Exact where long double is the x87's format; where it is wider the
  // value is rounded once to 64 bits (a literal's decimal value may then be
  // rounded twice: write such constants as binary ones, 0x1.8p-3L).
  SoftExtended(long double x) : SoftExtended(FromLongDouble(x)) {}  // NOLINT

  static constexpr SoftExtended FromBits(ExtendedBits b) {
    SoftExtended x;
    x.b_ = b;
    return x;
  }
  constexpr ExtendedBits Bits() const { return b_; }

  // Toward zero, as a cast of long double does; a NaN or a value outside
  // the type gives its smallest value (the x87's integer indefinite).
  explicit operator int64_t() const { return ToInt64(*this); }
  explicit operator int32_t() const;
  explicit operator int16_t() const { return static_cast<int16_t>(static_cast<int32_t>(*this)); }
  explicit operator uint8_t() const { return static_cast<uint8_t>(static_cast<int32_t>(*this)); }
  // To nearest, ties to even, as a store into a double does.
  explicit operator double() const { return ToDouble(*this); }
  explicit operator long double() const { return ToLongDouble(*this); }

  SoftExtended& operator+=(SoftExtended x) { return *this = Add(*this, x); }
  SoftExtended& operator-=(SoftExtended x) { return *this = Sub(*this, x); }
  SoftExtended& operator*=(SoftExtended x) { return *this = Mul(*this, x); }
  SoftExtended& operator/=(SoftExtended x) { return *this = Div(*this, x); }

  // The operations themselves.  Compare gives -1, 0, 1, or 2 (unordered).
  static SoftExtended Add(SoftExtended a, SoftExtended b);
  static SoftExtended Sub(SoftExtended a, SoftExtended b);
  static SoftExtended Mul(SoftExtended a, SoftExtended b);
  static SoftExtended Div(SoftExtended a, SoftExtended b);
  static int Compare(SoftExtended a, SoftExtended b);
  static SoftExtended FromInt64(int64_t n);
  static SoftExtended FromUint64(uint64_t n);
  static SoftExtended FromDouble(double x);
  static SoftExtended FromLongDouble(long double x);
  // The IEEE quad of these two words, rounded once to 64 bits.
  static SoftExtended FromQuad(uint64_t low, uint64_t high);
  static int64_t ToInt64(SoftExtended x);
  static double ToDouble(SoftExtended x);
  static long double ToLongDouble(SoftExtended x);

 private:
  ExtendedBits b_;
};

// The operators are the namespace's, not hidden friends: a value that
// converts to SoftExtended (a Real48) meets a literal in them too.
inline SoftExtended operator+(SoftExtended a, SoftExtended b) { return SoftExtended::Add(a, b); }
inline SoftExtended operator-(SoftExtended a, SoftExtended b) { return SoftExtended::Sub(a, b); }
inline SoftExtended operator*(SoftExtended a, SoftExtended b) { return SoftExtended::Mul(a, b); }
inline SoftExtended operator/(SoftExtended a, SoftExtended b) { return SoftExtended::Div(a, b); }
inline SoftExtended operator-(SoftExtended a) {
  ExtendedBits b = a.Bits();
  b.SignExponent ^= 0x8000;
  return SoftExtended::FromBits(b);
}
inline SoftExtended operator+(SoftExtended a) { return a; }
// Ordered comparisons are false when either side is a NaN; -0 == +0.
inline bool operator==(SoftExtended a, SoftExtended b) { return SoftExtended::Compare(a, b) == 0; }
inline bool operator!=(SoftExtended a, SoftExtended b) { return SoftExtended::Compare(a, b) != 0; }
inline bool operator<(SoftExtended a, SoftExtended b) { return SoftExtended::Compare(a, b) == -1; }
inline bool operator>(SoftExtended a, SoftExtended b) { return SoftExtended::Compare(a, b) == 1; }
inline bool operator<=(SoftExtended a, SoftExtended b) {
  const int c = SoftExtended::Compare(a, b);
  return c == -1 || c == 0;
}
inline bool operator>=(SoftExtended a, SoftExtended b) {
  const int c = SoftExtended::Compare(a, b);
  return c == 1 || c == 0;
}

SoftExtended Sqrt(SoftExtended x);
SoftExtended Sin(SoftExtended x);
SoftExtended Cos(SoftExtended x);
SoftExtended Atan(SoftExtended x);
SoftExtended Floor(SoftExtended x);
// To a whole number: nearest with ties to even, and toward zero.
SoftExtended Rint(SoftExtended x);
SoftExtended TruncWhole(SoftExtended x);
inline SoftExtended Fabs(SoftExtended x) {
  ExtendedBits b = x.Bits();
  b.SignExponent &= 0x7FFF;
  return SoftExtended::FromBits(b);
}
inline bool IsNaN(SoftExtended x) {
  const ExtendedBits b = x.Bits();
  return (b.SignExponent & 0x7FFF) == 0x7FFF && (b.Significand << 1) != 0;
}

inline SoftExtended::operator int32_t() const {
  const int64_t n = ToInt64(*this);
  return n < INT32_MIN || n > INT32_MAX ? INT32_MIN : static_cast<int32_t>(n);
}

// The runtime's rounding to a 32-bit integer (see Machine.h): outside 32
// bits it is error 205, a floating-point overflow.
inline int32_t WholeToInt32(SoftExtended whole) {
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) RunError(205);
  return static_cast<int32_t>(whole);
}
inline int32_t Round(SoftExtended x) { return WholeToInt32(Rint(x)); }
inline int32_t Trunc(SoftExtended x) { return WholeToInt32(TruncWhole(x)); }

#if defined(__x86_64__) || defined(__i386__)
// The same functions on the x87's long double: the C library's.
namespace x87 {
inline long double Sqrt(long double x) { return std::sqrt(x); }
inline long double Sin(long double x) { return std::sin(x); }
inline long double Cos(long double x) { return std::cos(x); }
inline long double Atan(long double x) { return std::atan(x); }
inline long double Fabs(long double x) { return std::fabs(x); }
inline long double Floor(long double x) { return std::floor(x); }
inline long double Rint(long double x) { return std::rint(x); }
inline long double TruncWhole(long double x) { return std::trunc(x); }
}  // namespace x87
#endif

// Where Extended is long double, they stand beside the software type's (an
// argument of any arithmetic type, as for std::sin).  Where Extended is the
// software type they do not: Sin(0.5L) is the software sine.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(VZT_SOFT_EXTENDED)
using x87::Atan;
using x87::Cos;
using x87::Fabs;
using x87::Floor;
using x87::Rint;
using x87::Sin;
using x87::Sqrt;
using x87::TruncWhole;
#endif

inline ExtendedBits ToBits(SoftExtended x) { return x.Bits(); }

#if defined(__x86_64__) || defined(__i386__)
static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended reals");
inline ExtendedBits ToBits(long double x) {
  ExtendedBits b;
  std::memcpy(&b.Significand, &x, 8);
  std::memcpy(&b.SignExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return b;
}
inline long double LongDoubleFromBits(ExtendedBits b) {
  long double x = 0;
  std::memcpy(&x, &b.Significand, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &b.SignExponent, 2);
  return x;
}
#endif

// pi in extended precision, as the runtime's Pi gives it.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(VZT_SOFT_EXTENDED)
using Extended = long double;
inline Extended ExtendedFromBits(ExtendedBits b) { return LongDoubleFromBits(b); }
constexpr long double Pi = 3.141592653589793238462643383279502884L;
#else
using Extended = SoftExtended;
inline Extended ExtendedFromBits(ExtendedBits b) { return SoftExtended::FromBits(b); }
constexpr SoftExtended Pi = SoftExtended::FromBits({0xC90FDAA22168C235ULL, 0x4000});
#endif

}  // namespace vga

#endif  // VZT_EXTENDED_H
