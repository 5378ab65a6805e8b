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
  Real48 a = 0;
  Real48 b = 0;
  Real48 c = 0;
  do {
    Q = P;
    for (int i = 1; i <= 255; ++i) {
      a = std::fabs(std::sin(1.2L * Q));
      b = std::fabs(std::sin(1.2L * P));
      c = std::fabs(std::cos(1.9L * P * Q));
      SetPal(i, Round(63 * a), Round(43 * b), Round(33 * c));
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
