// The software extended real: the x87's arithmetic on integers.
//
// A finite nonzero operand is unpacked to a sign, an exponent E and a
// 64-bit significand with its top bit set (the value is Sig * 2^(E - 63)).
// Results are formed exactly or with a "sticky" bit (set when anything
// nonzero lies below the bits kept) in a 128-bit significand, then rounded
// once to 64 bits, to nearest with ties to even, by RoundPack, which also
// forms the gradual underflow and the overflow to infinity.  The sticky bit
// is odd and lies far below the rounding position, so a value that was cut
// can never pass for an exact half.
//
// NaNs follow the x87: an invalid operation gives the "real indefinite"
// (negative, significand C000000000000000h), a NaN operand comes back
// quietened; of two, a quiet one before a signalling one, else the one
// with the larger significand, else the positive one.
#include "extended/Extended.h"

#include <bit>

namespace vga {
namespace {

using U128 = unsigned __int128;
using I128 = __int128;

constexpr int Bias = 16383;
constexpr int MaxBiased = 0x7FFF;
constexpr uint64_t Top = uint64_t{1} << 63;
constexpr uint64_t Quiet = uint64_t{1} << 62;

struct Unpacked {
  bool Sign;
  int Exp;  // the value is Sig * 2^(Exp - 63)
  uint64_t Sig;
};

// std::bit_cast, which not every standard library used here has.
double DoubleOf(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}
uint64_t BitsOf(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return bits;
}

bool SignOf(ExtendedBits b) { return (b.SignExponent >> 15) != 0; }
int BiasedOf(ExtendedBits b) { return b.SignExponent & 0x7FFF; }
bool NaN(ExtendedBits b) { return BiasedOf(b) == MaxBiased && (b.Significand << 1) != 0; }
bool Inf(ExtendedBits b) { return BiasedOf(b) == MaxBiased && (b.Significand << 1) == 0; }
bool Zero(ExtendedBits b) { return BiasedOf(b) == 0 && b.Significand == 0; }

SoftExtended Make(bool sign, int biased, uint64_t sig) {
  return SoftExtended::FromBits({sig, static_cast<uint16_t>((sign ? 0x8000 : 0) | biased)});
}
SoftExtended Infinity(bool sign) { return Make(sign, MaxBiased, Top); }
SoftExtended Indefinite() { return Make(true, MaxBiased, Top | Quiet); }
SoftExtended Quieted(ExtendedBits b) {
  b.Significand |= Quiet;
  return SoftExtended::FromBits(b);
}
SoftExtended PropagateNaN(ExtendedBits a, ExtendedBits b) {
  if (!NaN(a)) return Quieted(b);
  if (!NaN(b)) return Quieted(a);
  const bool quietA = a.Significand & Quiet;
  const bool quietB = b.Significand & Quiet;
  if (quietA != quietB) return Quieted(quietA ? a : b);
  if (a.Significand != b.Significand) return Quieted(a.Significand > b.Significand ? a : b);
  return Quieted(SignOf(a) ? b : a);
}

// Only for finite nonzero values; a denormal comes out normalized.
Unpacked Unpack(ExtendedBits b) {
  int biased = BiasedOf(b);
  uint64_t sig = b.Significand;
  if (biased == 0) biased = 1;
  const int shift = std::countl_zero(sig);
  return {SignOf(b), biased - shift - Bias, sig << shift};
}

int CountLeadingZeros(U128 v) {
  const auto hi = static_cast<uint64_t>(v >> 64);
  return hi ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<uint64_t>(v));
}

U128 ShiftRightSticky(U128 v, int d) {
  if (d <= 0) return v;
  if (d >= 128) return v != 0;
  return (v >> d) | ((v << (128 - d)) != 0);
}

// Sig * 2^(Exp - 127), with Sig's top bit set and anything cut below it
// folded into its lowest bit.
SoftExtended RoundPack(bool sign, int exp, U128 sig) {
  int biased = exp + Bias;
  if (biased < 1) {
    sig = ShiftRightSticky(sig, 1 - biased);
    biased = 0;
  }
  auto hi = static_cast<uint64_t>(sig >> 64);
  const auto lo = static_cast<uint64_t>(sig);
  if (lo > Top || (lo == Top && (hi & 1))) {
    ++hi;
    if (hi == 0) {
      hi = Top;
      ++biased;
    } else if (biased == 0 && (hi & Top)) {
      biased = 1;
    }
  }
  if (biased >= MaxBiased) return Infinity(sign);
  return Make(sign, biased, hi);
}

// A whole number m * 2^scale, m != 0.
SoftExtended FromWhole(bool sign, uint64_t m, int scale) {
  const int n = std::countl_zero(m);
  return Make(sign, Bias + 63 - n + scale, m << n);
}

enum class Direction { Nearest, TowardZero, Down };

SoftExtended ToWhole(SoftExtended x, Direction direction) {
  const ExtendedBits b = x.Bits();
  if (NaN(b)) return Quieted(b);
  if (Inf(b) || Zero(b)) return x;
  const Unpacked u = Unpack(b);
  if (u.Exp >= 63) return x;
  const int cut = 63 - u.Exp;  // fraction bits, 1 or more
  const uint64_t m = cut >= 64 ? 0 : u.Sig >> cut;
  const uint64_t rest = cut >= 64 ? u.Sig : u.Sig & ((uint64_t{1} << cut) - 1);
  bool up = false;
  switch (direction) {
    case Direction::Nearest:
      if (cut <= 64) {
        const uint64_t half = uint64_t{1} << (cut - 1);
        up = rest > half || (rest == half && (m & 1));
      }
      break;
    case Direction::TowardZero:
      break;
    case Direction::Down:
      up = u.Sign && rest != 0;
      break;
  }
  if (m + up == 0) return Make(u.Sign, 0, 0);
  return FromWhole(u.Sign, m + up, 0);
}

// atan(2^-i) * 2^127 and pi/2 * 2^127, rounded; high and low halves.
constexpr uint64_t AtanSteps[64][2] = {
    {0x6487ed5110b4611aULL, 0x62633145c06e0e69ULL}, {0x3b58ce0ac3769ed1ULL, 0x5bf9117b2f0ea341ULL},
    {0x1f5b75f92c80dd62ULL, 0xadb8f3debef442fdULL}, {0x0feadd4d5617b6e3ULL, 0x2c897989f3e888efULL},
    {0x07fd56edcb3f7a71ULL, 0xb6593c96e071706bULL}, {0x03ffaab7752ec495ULL, 0x09de75ddb76a3188ULL},
    {0x01fff555bbb729abULL, 0x77cf18ac802beec1ULL}, {0x00fffeaaadddd4b9ULL, 0x68062351fbbe60afULL},
    {0x007fffd5556eeedcULL, 0xa5d8957db5b6a7bfULL}, {0x003ffffaaaab7777ULL, 0x52e5356f5581128eULL},
    {0x001fffff55555bbbULL, 0xbb72972d00cfde75ULL}, {0x000fffffeaaaaaddULL, 0xdddd4b94bb12b125ULL},
    {0x0007fffffd555556ULL, 0xeeeeedca5ca6adebULL}, {0x0003ffffffaaaaaaULL, 0xb77777752e52e5a0ULL},
    {0x0001fffffff55555ULL, 0x55bbbbbbb7297297ULL}, {0x0000fffffffeaaaaULL, 0xaaadddddddd4b94cULL},
    {0x00007fffffffd555ULL, 0x55556eeeeeeedca6ULL}, {0x00003ffffffffaaaULL, 0xaaaaab7777777753ULL},
    {0x00001fffffffff55ULL, 0x5555555bbbbbbbbbULL}, {0x00000fffffffffeaULL, 0xaaaaaaaadddddddeULL},
    {0x000007fffffffffdULL, 0x5555555556eeeeefULL}, {0x000003ffffffffffULL, 0xaaaaaaaaaab77777ULL},
    {0x000001ffffffffffULL, 0xf55555555555bbbcULL}, {0x000000ffffffffffULL, 0xfeaaaaaaaaaaaddeULL},
    {0x0000007fffffffffULL, 0xffd555555555556fULL}, {0x0000003fffffffffULL, 0xfffaaaaaaaaaaaabULL},
    {0x0000001fffffffffULL, 0xffff555555555555ULL}, {0x0000000fffffffffULL, 0xffffeaaaaaaaaaabULL},
    {0x00000007ffffffffULL, 0xfffffd5555555555ULL}, {0x00000003ffffffffULL, 0xffffffaaaaaaaaabULL},
    {0x00000001ffffffffULL, 0xfffffff555555555ULL}, {0x00000000ffffffffULL, 0xfffffffeaaaaaaabULL},
    {0x000000007fffffffULL, 0xffffffffd5555555ULL}, {0x000000003fffffffULL, 0xfffffffffaaaaaabULL},
    {0x000000001fffffffULL, 0xffffffffff555555ULL}, {0x000000000fffffffULL, 0xffffffffffeaaaabULL},
    {0x0000000007ffffffULL, 0xfffffffffffd5555ULL}, {0x0000000003ffffffULL, 0xffffffffffffaaabULL},
    {0x0000000001ffffffULL, 0xfffffffffffff555ULL}, {0x0000000000ffffffULL, 0xfffffffffffffeabULL},
    {0x00000000007fffffULL, 0xffffffffffffffd5ULL}, {0x00000000003fffffULL, 0xfffffffffffffffbULL},
    {0x00000000001fffffULL, 0xffffffffffffffffULL}, {0x0000000000100000ULL, 0x0000000000000000ULL},
    {0x0000000000080000ULL, 0x0000000000000000ULL}, {0x0000000000040000ULL, 0x0000000000000000ULL},
    {0x0000000000020000ULL, 0x0000000000000000ULL}, {0x0000000000010000ULL, 0x0000000000000000ULL},
    {0x0000000000008000ULL, 0x0000000000000000ULL}, {0x0000000000004000ULL, 0x0000000000000000ULL},
    {0x0000000000002000ULL, 0x0000000000000000ULL}, {0x0000000000001000ULL, 0x0000000000000000ULL},
    {0x0000000000000800ULL, 0x0000000000000000ULL}, {0x0000000000000400ULL, 0x0000000000000000ULL},
    {0x0000000000000200ULL, 0x0000000000000000ULL}, {0x0000000000000100ULL, 0x0000000000000000ULL},
    {0x0000000000000080ULL, 0x0000000000000000ULL}, {0x0000000000000040ULL, 0x0000000000000000ULL},
    {0x0000000000000020ULL, 0x0000000000000000ULL}, {0x0000000000000010ULL, 0x0000000000000000ULL},
    {0x0000000000000008ULL, 0x0000000000000000ULL}, {0x0000000000000004ULL, 0x0000000000000000ULL},
    {0x0000000000000002ULL, 0x0000000000000000ULL}, {0x0000000000000001ULL, 0x0000000000000000ULL}};
constexpr uint64_t HalfPi[2] = {0xc90fdaa22168c234ULL, 0xc4c6628b80dc1cd1ULL};

U128 Fixed(const uint64_t (&v)[2]) { return (U128{v[0]} << 64) | v[1]; }

}  // namespace

SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b) {
  const ExtendedBits x = a.Bits();
  const ExtendedBits y = b.Bits();
  if (NaN(x) || NaN(y)) return PropagateNaN(x, y);
  if (Inf(x)) return Inf(y) && SignOf(x) != SignOf(y) ? Indefinite() : a;
  if (Inf(y)) return b;
  if (Zero(x) && Zero(y)) return Make(SignOf(x) && SignOf(y), 0, 0);
  if (Zero(x)) return b;
  if (Zero(y)) return a;
  Unpacked p = Unpack(x);
  Unpacked q = Unpack(y);
  if (p.Exp < q.Exp || (p.Exp == q.Exp && p.Sig < q.Sig)) std::swap(p, q);
  const U128 big = U128{p.Sig} << 63;
  const U128 small = ShiftRightSticky(U128{q.Sig} << 63, p.Exp - q.Exp);
  U128 sum = p.Sign == q.Sign ? big + small : big - small;
  if (sum == 0) return Make(false, 0, 0);
  const int n = CountLeadingZeros(sum);
  return RoundPack(p.Sign, p.Exp + 1 - n, sum << n);
}

SoftExtended SoftExtended::Mul(SoftExtended a, SoftExtended b) {
  const ExtendedBits x = a.Bits();
  const ExtendedBits y = b.Bits();
  if (NaN(x) || NaN(y)) return PropagateNaN(x, y);
  const bool sign = SignOf(x) != SignOf(y);
  if (Inf(x) || Inf(y)) return Zero(x) || Zero(y) ? Indefinite() : Infinity(sign);
  if (Zero(x) || Zero(y)) return Make(sign, 0, 0);
  const Unpacked p = Unpack(x);
  const Unpacked q = Unpack(y);
  const U128 product = U128{p.Sig} * q.Sig;
  const int n = CountLeadingZeros(product);
  return RoundPack(sign, p.Exp + q.Exp + 1 - n, product << n);
}

SoftExtended SoftExtended::Div(SoftExtended a, SoftExtended b) {
  const ExtendedBits x = a.Bits();
  const ExtendedBits y = b.Bits();
  if (NaN(x) || NaN(y)) return PropagateNaN(x, y);
  const bool sign = SignOf(x) != SignOf(y);
  if (Inf(x)) return Inf(y) ? Indefinite() : Infinity(sign);
  if (Inf(y)) return Make(sign, 0, 0);
  if (Zero(y)) return Zero(x) ? Indefinite() : Infinity(sign);
  if (Zero(x)) return Make(sign, 0, 0);
  const Unpacked p = Unpack(x);
  const Unpacked q = Unpack(y);
  // Two steps of long division: 64 or 65 quotient bits, then 64 more.
  const U128 first = (U128{p.Sig} << 64) / q.Sig;
  const U128 rest = ((U128{p.Sig} << 64) % q.Sig) << 64;
  const auto second = static_cast<uint64_t>(rest / q.Sig);
  const bool sticky = rest % q.Sig != 0;
  if (first >> 64) {
    const U128 sig = (first << 63) | (second >> 1) | ((second & 1) | sticky);
    return RoundPack(sign, p.Exp - q.Exp, sig);
  }
  return RoundPack(sign, p.Exp - q.Exp - 1, (first << 64) | second | sticky);
}

SoftExtended SoftExtended::Sub(SoftExtended a, SoftExtended b) {
  // The sign of a NaN operand is kept.
  if (NaN(a.Bits()) || NaN(b.Bits())) return PropagateNaN(a.Bits(), b.Bits());
  return Add(a, -b);
}

int SoftExtended::Compare(SoftExtended a, SoftExtended b) {
  const ExtendedBits x = a.Bits();
  const ExtendedBits y = b.Bits();
  if (NaN(x) || NaN(y)) return 2;
  if (Zero(x) && Zero(y)) return 0;
  if (SignOf(x) != SignOf(y)) return SignOf(x) ? -1 : 1;
  const U128 mx = (U128{x.SignExponent & 0x7FFFu} << 64) | x.Significand;
  const U128 my = (U128{y.SignExponent & 0x7FFFu} << 64) | y.Significand;
  const int c = mx < my ? -1 : mx > my ? 1 : 0;
  return SignOf(x) ? -c : c;
}

SoftExtended SoftExtended::FromUint64(uint64_t n) { return n == 0 ? Make(false, 0, 0) : FromWhole(false, n, 0); }

SoftExtended SoftExtended::FromInt64(int64_t n) {
  if (n == 0) return Make(false, 0, 0);
  const uint64_t m = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  return FromWhole(n < 0, m, 0);
}

SoftExtended SoftExtended::FromDouble(double d) {
  const auto bits = BitsOf(d);
  const bool sign = bits >> 63;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) return Make(sign, MaxBiased, Top | (fraction ? Quiet | (fraction << 11) : 0));
  if (biased == 0) return fraction == 0 ? Make(sign, 0, 0) : FromWhole(sign, fraction, -1074);
  return Make(sign, biased - 1023 + Bias, Top | (fraction << 11));
}

double SoftExtended::ToDouble(SoftExtended x) {
  const ExtendedBits b = x.Bits();
  const uint64_t sign = uint64_t{SignOf(b)} << 63;
  if (NaN(b)) return DoubleOf(sign | (uint64_t{0x7FF} << 52) | (uint64_t{1} << 51) | ((b.Significand << 1) >> 12));
  if (Inf(b)) return DoubleOf(sign | (uint64_t{0x7FF} << 52));
  if (Zero(b)) return DoubleOf(sign);
  const Unpacked u = Unpack(b);
  const int biased = u.Exp + 1023;
  if (biased >= 0x7FF) return DoubleOf(sign | (uint64_t{0x7FF} << 52));
  const int cut = 11 + (biased >= 1 ? 0 : 1 - biased);
  if (cut > 64) return DoubleOf(sign);
  uint64_t m = cut == 64 ? 0 : u.Sig >> cut;
  const uint64_t rest = cut == 64 ? u.Sig : u.Sig & ((uint64_t{1} << cut) - 1);
  const uint64_t half = uint64_t{1} << (cut - 1);
  if (rest > half || (rest == half && (m & 1))) ++m;
  // m holds the implicit bit, so a carry out of the significand steps the
  // exponent field, and a denormal that rounds up becomes the smallest normal.
  const uint64_t bits = biased >= 1 ? (uint64_t(biased - 1) << 52) + m : m;
  if ((bits >> 52) >= 0x7FF) return DoubleOf(sign | (uint64_t{0x7FF} << 52));
  return DoubleOf(sign | bits);
}

SoftExtended SoftExtended::FromLongDouble(long double x) {
  constexpr int Digits = std::numeric_limits<long double>::digits;
  if constexpr (Digits == 64) {
    ExtendedBits b;
    std::memcpy(&b.Significand, &x, 8);
    std::memcpy(&b.SignExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return FromBits(b);
  } else if constexpr (Digits == 113) {
    uint64_t w[2];  // little-endian: the low word first
    std::memcpy(w, &x, 16);
    return FromQuad(w[0], w[1]);
  } else {
    return FromDouble(static_cast<double>(x));
  }
}

SoftExtended SoftExtended::FromQuad(uint64_t low, uint64_t high) {
  const bool sign = high >> 63;
  const int biased = static_cast<int>((high >> 48) & 0x7FFF);
  const U128 fraction = (U128{high & ((uint64_t{1} << 48) - 1)} << 64) | low;
  if (biased == MaxBiased)
    return Make(sign, MaxBiased, Top | (fraction ? Quiet | static_cast<uint64_t>(fraction >> 49) : 0));
  if (biased == 0) {
    if (fraction == 0) return Make(sign, 0, 0);
    const int n = CountLeadingZeros(fraction);
    return RoundPack(sign, -16382 - 112 + 127 - n, fraction << n);
  }
  return RoundPack(sign, biased - Bias, (U128{1} << 127) | (fraction << 15));
}

long double SoftExtended::ToLongDouble(SoftExtended x) {
  constexpr int Digits = std::numeric_limits<long double>::digits;
  const ExtendedBits b = x.Bits();
  if constexpr (Digits == 64) {
    long double r = 0;
    std::memcpy(&r, &b.Significand, 8);
    std::memcpy(reinterpret_cast<char*>(&r) + 8, &b.SignExponent, 2);
    return r;
  } else if constexpr (Digits == 113) {
    // Every extended real is a quad: no rounding.
    U128 fraction = 0;
    int biased = BiasedOf(b);
    if (NaN(b) || Inf(b)) {
      fraction = U128{b.Significand << 1} << 48;
    } else if (!Zero(b)) {
      const Unpacked u = Unpack(b);
      biased = u.Exp + Bias;
      if (biased >= 1) {
        fraction = U128{u.Sig << 1} << 48;
      } else {  // a quad denormal: 2^-16382 * fraction / 2^112
        fraction = (U128{u.Sig} << 49) >> (1 - biased);
        biased = 0;
      }
    }
    const uint64_t w[2] = {static_cast<uint64_t>(fraction), (uint64_t{SignOf(b)} << 63) | (uint64_t(biased) << 48) |
                                                                static_cast<uint64_t>(fraction >> 64)};
    long double r = 0;
    std::memcpy(&r, w, 16);
    return r;
  } else {
    return static_cast<long double>(ToDouble(x));
  }
}

int64_t SoftExtended::ToInt64(SoftExtended x) {
  const ExtendedBits b = x.Bits();
  if (NaN(b) || Inf(b)) return INT64_MIN;
  if (Zero(b)) return 0;
  const Unpacked u = Unpack(b);
  if (u.Exp < 0) return 0;
  if (u.Exp >= 63) return INT64_MIN;
  const uint64_t m = u.Sig >> (63 - u.Exp);
  return u.Sign ? -static_cast<int64_t>(m) : static_cast<int64_t>(m);
}

SoftExtended Rint(SoftExtended x) { return ToWhole(x, Direction::Nearest); }
SoftExtended TruncWhole(SoftExtended x) { return ToWhole(x, Direction::TowardZero); }
SoftExtended Floor(SoftExtended x) { return ToWhole(x, Direction::Down); }

// The root of the significand, shifted to an even power: r = floor(sqrt(N))
// for N of 127 or 128 bits, from a double's estimate and a Newton step,
// then one more bit from the remainder (the root of a whole number is
// never a half).
SoftExtended Sqrt(SoftExtended x) {
  const ExtendedBits b = x.Bits();
  if (NaN(b)) return Quieted(b);
  if (Zero(b)) return x;
  if (SignOf(b)) return Indefinite();
  if (Inf(b)) return x;
  const Unpacked u = Unpack(b);
  const int shift = (u.Exp & 1) ? 64 : 63;
  const U128 n = U128{u.Sig} << shift;
  const double estimate = std::sqrt(static_cast<double>(n));
  U128 r = estimate >= 0x1p64 ? ~uint64_t{0} : static_cast<uint64_t>(estimate);
  r = (r + n / r) >> 1;
  if (r > ~uint64_t{0}) r = ~uint64_t{0};
  while (r * r > n) --r;
  while (r < ~uint64_t{0} && (r + 1) * (r + 1) <= n) ++r;
  const U128 remainder = n - r * r;
  U128 root = r;
  if (remainder > r) ++root;
  const int half = (u.Exp - 63 - shift) / 2;  // exact: an even number
  if (root >> 64) return Make(false, Bias + 64 + half, Top);
  return Make(false, Bias + 63 + half, static_cast<uint64_t>(root));
}

// The arc tangent by CORDIC in 128-bit fixed point: the vector (1, t), or
// (t, 1) for t > 1, is turned onto the x axis by the angles atan(2^-i),
// i < 64, whose sum is the result; the last small angle left is y / x.
// The fixed-point error stays below 2^-118 and the result is at least
// 2^-33, so it is the exact arc tangent rounded once, off only if that lies
// within 2^-50 of a unit in the last place of a half.  The x87's fpatan is
// within one unit in the last place of the exact value; the two differ by
// at most that unit.  Below 2^-32, t - t^3/3 is as close; from 2^66 on,
// pi/2 rounded is the nearest extended real.
SoftExtended Atan(SoftExtended x) {
  const ExtendedBits b = x.Bits();
  if (NaN(b)) return Quieted(b);
  if (Zero(b)) return x;
  const bool sign = SignOf(b);
  const U128 halfPi = Fixed(HalfPi);
  if (Inf(b)) return RoundPack(sign, 0, halfPi | 1);
  const Unpacked u = Unpack(b);
  if (u.Exp >= 66) return RoundPack(sign, 0, halfPi | 1);
  if (u.Exp < -32) return x - x * x * x / 3;
  const bool above = u.Exp >= 0 && !(u.Exp == 0 && u.Sig == Top);
  I128 cx = above ? static_cast<I128>(U128{u.Sig} << 62) : I128{1} << 125;
  I128 cy = above ? I128{1} << (125 - u.Exp) : static_cast<I128>(U128{u.Sig} << (62 + u.Exp));
  // On the way the sum may pass 1, outside the signed range: it is summed
  // modulo 2^128, and the end lies in (0, pi/4].
  U128 angle = 0;
  for (int i = 0; i < 64; ++i) {
    const I128 dx = cy >> i;
    const I128 dy = cx >> i;
    const U128 step = Fixed(AtanSteps[i]);
    if (cy >= 0) {
      cx += dx;
      cy -= dy;
      angle += step;
    } else {
      cx -= dx;
      cy += dy;
      angle -= step;
    }
  }
  // |y| < 2^65 and x >= 2^125: y / x * 2^127 to 61 bits is exact enough.
  const U128 magnitude = cy < 0 ? U128(-cy) : U128(cy);
  const U128 last = (magnitude << 62) / (static_cast<U128>(cx) >> 65);
  angle = cy < 0 ? angle - last : angle + last;
  const U128 result = above ? halfPi - angle : angle;
  const int n = CountLeadingZeros(result);
  return RoundPack(sign, -n, (result << n) | 1);
}

}  // namespace vga
