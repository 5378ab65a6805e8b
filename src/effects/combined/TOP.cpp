// TOP - a spinning top made of palette animation alone.
//
// A spiral picture, concentric sine rings plus the angle around the centre,
// is drawn once straight into display memory while the whole palette is
// black.  After that no pixel changes: every frame recomputes 255 palette
// entries from running phases, and colour waves sweep around the spiral.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// Column j and row i count from 1.
void PutPixel(int j, int i, uint8_t c) {
  VgaSeg()[320 * (i - 1) + (j - 1)] = c;
}

// An entry of the palette: a := |sin(1.2 Q)|, b := |sin(1.2 P)| and
// c := |cos(1.9 P Q)|, each stored in a 6-byte real, give the colour
// (Round(63 a), Round(43 b), Round(33 c)).  ScaledAbs(x, 63, false) is
// Round(63 a) for a := |sin(x)| so stored; with true it takes the cosine.
//
// P and Q run far from 0, so these are sines of large arguments in
// extended precision, whose exact reduction is slow.  But a, b and c feed
// nothing except the rounding, so the faster way below is used wherever it
// cannot change the result.  The argument is brought near 0 with 2 pi split
// in two parts: k * TwoPiHi is exact for |k| < 2^31, and the error of the
// reduced argument stays below 10^-17.  Its double-precision sine is then
// off by less than 10^-15; the 6-byte store moves a value of at most 1 by
// at most 2^-41.  So when Scale * |sine| lies more than 10^-10 away from a
// half, both round to the same whole number; nearer to a half, and for
// arguments beyond 2^33, the value is formed by the rule itself.
constexpr long double TwoPiHi = 0xc90fdaa2p-29L;  // 32 bits of 2 pi
constexpr long double TwoPiLo = 0x85a308d313198a2ep-95L;  // the next 64

inline int ScaledAbs(long double x, int Scale, bool Cosine) {
  if (std::fabs(x) < 0x1p33L) {
    // Any whole k near x / (2 pi) will do.
    const long double k = std::rint(x * (1 / (TwoPiHi + TwoPiLo)));
    const double r = static_cast<double>((x - k * TwoPiHi) - k * TwoPiLo);
    const double y = Scale * std::fabs(Cosine ? std::cos(r) : std::sin(r));
    if (std::fabs(y - std::floor(y) - 0.5) > 1e-10)
      return static_cast<int>(std::floor(y + 0.5));
  }
  const Real48 a = std::fabs(Cosine ? std::cos(x) : std::sin(x));
  return Round(Scale * a);
}

void RunTop() {
  InitVGA();
  for (int i = 0; i < 256; ++i) SetPal(i, 0, 0, 0);

  // X and Y advance by repeated addition into 6-byte reals, each sum
  // rounded as it is stored, so Y never reaches 0 exactly: the jump of pi
  // in arctan(X / Y) shows as a seam through the centre.
  Real48 Y = -9.0L;
  for (int i = 1; i <= 200; ++i) {
    Real48 X = -12.0L;
    for (int j = 1; j <= 320; ++j) {
      const long double x = X;
      const long double y = Y;
      const long double Rings = std::sin(std::sqrt(x * x + y * y));
      const long double Turn = 2 * std::atan(x / y) / Pi;
      const int32_t v = Round(256 * (Rings + Turn));
      // Only the low 8 bits count, negative values included.
      const uint8_t b = static_cast<uint8_t>(v);
      PutPixel(j, i, static_cast<uint8_t>(b / 2 + 1));
      X = X + 0.075L;
    }
    Y = Y + 0.09L;
  }

  Real48 P = 0;
  Real48 Q = 0;
  do {
    Q = P;
    for (int i = 1; i <= 255; ++i) {
      SetPal(i, ScaledAbs(1.2L * Q, 63, false),
             ScaledAbs(1.2L * P, 43, false),
             ScaledAbs(1.9L * P * Q, 33, true));
      Q = Q + 0.13L;
      P = P - 0.02L;
    }
  } while (!KeyPressed());

  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitTOP() {
  RegisterEffect("TOP", RunTop, 4, "Эффект из демки Top by Grumblet"_866);
}
