// SINPLAS1 - the basic sine plasma.
//
// Every pixel is three look-ups in one sine table.  The table's values,
// 0..132, are themselves valid indices, so it is applied to its own
// results: two look-ups walk along the row at their own speeds (u back by
// 2, v on by 3 a pixel), and the third turns their sum into a colour.  Two
// byte phases that advance each frame make the bands drift and change
// shape.
//
// Try:
//   1. `PhaseB + 3` -> `PhaseB + 9`: the bands change shape three times as
//      fast.
//   2. `v + 3` -> `v + 1`: the bands widen along the rows.
//   3. `StepR = 1.5L` -> `StepR = 4.5L`: red bounces sooner and harder; the
//      palette turns to wide red bands between thin stripes near black.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// One sine period lifted to 0..132.
uint8_t* SinTab = nullptr;

// Three colour levels bounce between 2 and 62; at each bounce every step
// reverses and shrinks by its own factor, so the ramps never repeat.
void MakePalette() {
  Real48 R = 2.0L;
  Real48 G = 2.0L;
  Real48 B = 2.0L;
  Real48 StepR = 1.5L;
  Real48 StepG = 1.3L;
  Real48 StepB = 0.8L;
  for (uint8_t i = 0; i <= 250; ++i) {
    R = R + StepR;
    G = G + StepG;
    B = B + StepB;
    SetPal(i, Round(R), Round(G), Round(B));
    if (R >= 62 || G >= 62 || B >= 62 || R <= 2 || G <= 2 || B <= 2) {
      StepB = -StepB / 2.3L;
      StepG = -StepG / 1.2L;
      StepR = -StepR / 1.1L;
    }
  }
}

// Every index is a byte, so every step wraps at 256 by itself.
void DrawPlasma(uint8_t A, uint8_t B) {
  const uint8_t* S = SinTab;
  for (uint8_t y = 0; y < 200; ++y) {
    uint8_t u = S[static_cast<uint8_t>(A - 2 * y)];
    uint8_t v = S[static_cast<uint8_t>(B + 3 * y)];
    for (int x = 0; x < 320; ++x) {
      Virt[320 * y + x] = S[static_cast<uint8_t>(S[v] + S[u])];
      u = static_cast<uint8_t>(u - 2);
      v = static_cast<uint8_t>(v + 3);
    }
  }
}

void RunSinPlas1() {
  // Set up.
  InitVGA();
  SinTab = static_cast<uint8_t*>(GetMem(256));
  MakePalette();
  for (int i = 0; i < 256; ++i)
    SinTab[i] =
        static_cast<uint8_t>(Round(66 * Sin(2.0L * i * Pi / 256)) + 66);

  uint8_t PhaseA = 100;
  uint8_t PhaseB = 160;

  // Each frame.
  do {
    DrawPlasma(PhaseA, PhaseB);
    PhaseA = static_cast<uint8_t>(PhaseA + 1);
    PhaseB = static_cast<uint8_t>(PhaseB + 3);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(SinTab, 256);
  SinTab = nullptr;
  CloseVGA();
}

}  // namespace

void UnitSINPLAS1() {
  RegisterEffect("SINPLAS1", RunSinPlas1, 2,
                 "Синусоидальная плазма. Базовый вариант"_866);
}
