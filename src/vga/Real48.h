// The 6-byte real: sign, 8-bit exponent (bias 129, 0 meaning zero) and a
// 40-bit significand with an implicit leading 1.
//
// Arithmetic happens in extended precision (long double); only a store into
// a Real48 rounds, to 40 significant bits with halves away from zero.  So
//     Real48 r = 0;  r = r + 0.63L;
// accumulates exactly as a 6-byte variable does, and palette ramps built that
// way come out one step off the exact products in a few entries.
#ifndef VZT_REAL48_H
#define VZT_REAL48_H

#include <cmath>

#include "Machine.h"

namespace vga {

class Real48 {
 public:
  constexpr Real48() = default;
  Real48(long double x) : value_(Store(x)) {}  // NOLINT: a store, like `:=`
  Real48& operator=(long double x) {
    value_ = Store(x);
    return *this;
  }
  operator long double() const { return value_; }  // NOLINT: loading is exact

  Real48& operator+=(long double x) { return *this = value_ + x; }
  Real48& operator-=(long double x) { return *this = value_ - x; }
  Real48& operator*=(long double x) { return *this = value_ * x; }
  Real48& operator/=(long double x) { return *this = value_ / x; }

  // Rounds x as a store into a 6-byte real does.
  static long double Store(long double x) {
    if (x == 0 || std::isnan(x)) return 0;
    int exp = 0;
    const long double m = std::frexp(x, &exp);          // 0.5 <= |m| < 1
    long double r = std::round(std::ldexp(m, 40));      // halves away from zero
    r = std::ldexp(r, exp - 40);
    // Representable magnitudes: 2^-128 .. just below 2^127.
    if (std::fabs(r) < 0x1p-128L) return 0;
    if (std::fabs(r) >= 0x1p127L) RunError(FloatOverflow);
    return r;
  }

 private:
  long double value_ = 0;
};

}  // namespace vga

#endif  // VZT_REAL48_H
