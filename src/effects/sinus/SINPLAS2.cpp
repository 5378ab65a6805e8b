// SINPLAS2 - a variant sine plasma.
//
// Four rectified sine waves are added: two run along the rows, two along
// the columns, each with its own speed, so soft blobs slide and merge.  The
// table holds values up to 60, so the sum of four (at most 240) fits a
// byte and needs no wrap.
//
// Try:
//   1. `p + 3` -> `p + 1`: the blobs stretch out sideways.
//   2. `C - 4` -> `C - 12`: the rows' waves race upward, the blobs churn.
//   3. `60 * Fabs` -> `30 * Fabs`: the sum stays below 121, so only the first
//      half of the palette shows: paler, softer blobs.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// |sin| over the 256 entries: two humps, 0 at 0 and 128, 60 at 64 and 192.
uint8_t* SinTab = nullptr;

// The three levels climb together and turn together as soon as any of them
// reaches 62 or falls to 2.
void MakePalette() {
  Real48 R = 2.0L;
  Real48 G = 2.0L;
  Real48 B = 2.0L;
  Real48 StepR = 0.5L;
  Real48 StepG = 0.7L;
  Real48 StepB = 0.8L;
  for (int i = 0; i <= 250; ++i) {
    R = R + StepR;
    G = G + StepG;
    B = B + StepB;
    SetPal(i, Round(R), Round(G), Round(B));
    if (R >= 62 || G >= 62 || B >= 62 || R <= 2 || G <= 2 || B <= 2) {
      StepB = -StepB;
      StepG = -StepG;
      StepR = -StepR;
    }
  }
}

void RunSinPlas2() {
  // Set up.
  InitVGA();
  SinTab = static_cast<uint8_t*>(GetMem(256));
  for (int i = 0; i < 256; ++i)
    SinTab[i] = static_cast<uint8_t>(
        Round(60 * Fabs(Sin(Pi * i / 128))));
  MakePalette();

  // Only the low byte of each phase is ever used, so they may run
  // negative.  Each index is a byte and wraps at 256 by itself.
  int16_t A = 100;
  int16_t B = 200;
  int16_t C = 100;
  int16_t D = 150;
  const uint8_t* S = SinTab;

  // Each frame.
  do {
    uint8_t u = static_cast<uint8_t>(C);
    uint8_t w = static_cast<uint8_t>(D);
    for (int y = 0; y < 200; ++y) {
      uint8_t p = static_cast<uint8_t>(A);
      uint8_t q = static_cast<uint8_t>(B);
      for (int x = 0; x < 320; ++x) {
        Virt[320 * y + x] = static_cast<uint8_t>(S[w] + S[u] + S[q] + S[p]);
        p = static_cast<uint8_t>(p + 3);
        q = static_cast<uint8_t>(q - 2);
      }
      u = static_cast<uint8_t>(u + 2);
      w = static_cast<uint8_t>(w - 2);
    }
    A = static_cast<int16_t>(A - 1);
    B = static_cast<int16_t>(B - 3);
    C = static_cast<int16_t>(C - 4);
    D = static_cast<int16_t>(D + 2);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(SinTab, 256);
  SinTab = nullptr;
  CloseVGA();
}

}  // namespace

void UnitSINPLAS2() {
  RegisterEffect("SINPLAS2", RunSinPlas2, 2,
                 "Синусоидальная плазма. Мой вариант"_866);
}
