// TOP - a spinning top made of palette animation alone.
//
// A spiral picture, concentric sine rings plus the angle around the
// centre, is drawn once straight into display memory while the whole
// palette is black.  After that no pixel changes: every frame recomputes
// 255 palette entries from running phases, and colour waves sweep around
// the spiral.
//
// Try:
//   1. `2 * Atan` -> `6 * Atan`: the colours go three times round the centre,
//      and the spiral gets three times as many arms.
//   2. `Sin(Sqrt(x * x + y * y))` -> `Sin(3 * Sqrt(x * x + y * y))`: the
//      rings lie three times as close and break up into a moire.
//   3. `Q + 0.13L` -> `Q + 0.03L`: neighbouring entries differ less, and the
//      colour bands widen into soft sweeps.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// Column j and row i count from 1.
void PutPixel(int j, int i, uint8_t c) {
  VgaSeg()[320 * (i - 1) + (j - 1)] = c;
}

// X and Y advance by repeated addition into 6-byte reals, each sum
// rounded as it is stored, so Y never reaches 0 exactly: the jump of pi
// in arctan(X / Y) shows as a seam through the centre.  Only the low 8
// bits of the value count, negative values included.
void DrawSpiral() {
  Real48 Y = -9.0L;
  for (int i = 1; i <= 200; ++i) {
    Real48 X = -12.0L;
    for (int j = 1; j <= 320; ++j) {
      const Extended x = X;
      const Extended y = Y;
      const Extended Rings = Sin(Sqrt(x * x + y * y));
      const Extended Turn = 2 * Atan(x / y) / Pi;
      const int32_t v = Round(256 * (Rings + Turn));
      PutPixel(j, i, static_cast<uint8_t>(static_cast<uint8_t>(v) / 2 + 1));
      X = X + 0.075L;
    }
    Y = Y + 0.09L;
  }
}

// Each of a, b and c is stored in a 6-byte real before it is scaled.
void SetColours(Real48& P) {
  Real48 Q = P;
  for (int i = 1; i <= 255; ++i) {
    const Real48 a = Fabs(Sin(1.2L * Q));
    const Real48 b = Fabs(Sin(1.2L * P));
    const Real48 c = Fabs(Cos(1.9L * P * Q));
    SetPal(i, Round(63 * a), Round(43 * b), Round(33 * c));
    Q = Q + 0.13L;
    P = P - 0.02L;
  }
}

void RunTop() {
  // Set up.
  InitVGA();
  for (int i = 0; i < 256; ++i) SetPal(i, 0, 0, 0);
  DrawSpiral();

  Real48 P = 0;

  // Each frame.
  do {
    SetColours(P);
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitTOP() {
  RegisterEffect("TOP", RunTop, 4, "Эффект из демки Top by Grumblet"_866);
}
