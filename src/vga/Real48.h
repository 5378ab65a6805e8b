// The 6-byte real: sign, 8-bit exponent (bias 129, 0 meaning zero) and a
// 40-bit significand with an implicit leading 1.
//
// Arithmetic happens in extended precision (Extended); only a store into
// a Real48 rounds, to 40 significant bits with halves away from zero.  So
//     Real48 r = 0;  r = r + 0.63L;
// accumulates exactly as a 6-byte variable does, and palette ramps built that
// way come out one step off the exact products in a few entries.
#ifndef VZT_REAL48_H
#define VZT_REAL48_H

#include <cstdint>
#include <type_traits>

#include "Extended.h"
#include "Machine.h"

namespace vga {

class Real48 {
 public:
  constexpr Real48() = default;
  Real48(Extended x) : value_(Store(x)) {}  // NOLINT: a store, like `:=`
  template <class T>
  requires std::is_arithmetic_v<T> Real48(T x) : value_(Store(Extended(x))) {}  // NOLINT: a store
  Real48& operator=(Extended x) {
    value_ = Store(x);
    return *this;
  }
  template <class T>
  requires std::is_arithmetic_v<T> Real48& operator=(T x) {
    value_ = Store(Extended(x));
    return *this;
  }
  operator Extended() const { return value_; }  // NOLINT: loading is exact

  Real48& operator+=(Extended x) { return *this = value_ + x; }
  Real48& operator-=(Extended x) { return *this = value_ - x; }
  Real48& operator*=(Extended x) { return *this = value_ * x; }
  Real48& operator/=(Extended x) { return *this = value_ / x; }

  // Rounds x as a store into a 6-byte real does.  The rule: with
  // x = m * 2^e and 0.5 <= |m| < 1, the result is round(m * 2^40) * 2^(e - 40),
  // halves away from zero; a magnitude below 2^-128 becomes 0, one of 2^127
  // or more is error 205.  It is done on the bits of the extended real,
  // whose 64-bit significand keeps its top 40 bits: adding half of the 24
  // bits it drops, then cutting them, rounds the magnitude half up.
  static Extended Store(Extended x) {
    ExtendedBits b = ToBits(x);
    int exponent = b.SignExponent & 0x7FFF;
    if (exponent == 0x7FFF) {  // infinity, or not a number (stored as 0)
      if (b.Significand << 1) return 0;
      RunError(FloatOverflow);
    }
    if (exponent == 0) return 0;  // zero, or far below 2^-128
    uint64_t m = b.Significand + (uint64_t{1} << 23);
    if (m < b.Significand) {  // 1.11...1 rounded up to 10.0
      m = uint64_t{1} << 63;
      ++exponent;
    }
    m &= ~((uint64_t{1} << 24) - 1);
    const int power = exponent - 16383;  // |result| = 1.f * 2^power
    if (power < -128) return 0;
    if (power >= 127) RunError(FloatOverflow);
    b.Significand = m;
    b.SignExponent = static_cast<uint16_t>((b.SignExponent & 0x8000) | exponent);
    return ExtendedFromBits(b);
  }

 private:
  Extended value_ = 0;
};

}  // namespace vga

#endif  // VZT_REAL48_H
