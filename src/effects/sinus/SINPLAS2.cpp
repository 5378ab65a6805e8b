// SINPLAS2 - a variant sine plasma.
//
// Four rectified sine waves are added: two run along the rows, two along
// the columns, each with its own speed, so soft blobs slide and merge.  The
// table holds values up to 60, so the sum of four (at most 240) fits a byte.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// |sin| over the 256 entries: two humps, 0 at 0 and 128, 60 at 64 and 192.
uint8_t* SinTab = nullptr;

void RunSinPlas2() {
  InitVGA();
  SinTab = static_cast<uint8_t*>(GetMem(256));
  for (int i = 0; i < 256; ++i)
    SinTab[i] = static_cast<uint8_t>(
        Round(60 * std::fabs(std::sin(Pi * i / 128))));

  {
    // The three levels climb together and turn together as soon as any of
    // them reaches 62 or falls to 2.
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

  // Only the low byte of each phase is ever used, so they may run negative.
  int16_t A = 100;
  int16_t B = 200;
  int16_t C = 100;
  int16_t D = 150;
  // The rule per pixel: Virt[320 y + x] := S[w] + S[u] + S[q] + S[p], with
  // u = C + 2y, w = D - 2y, p = A + 3x and q = B - 2x, all bytes.  The
  // column pair S[q] + S[p] does not depend on the row, so it is summed
  // once a frame into ColSum, and each row is ColSum plus its own pair.
  uint8_t ColSum[320];
  do {
    uint8_t p = static_cast<uint8_t>(A);
    uint8_t q = static_cast<uint8_t>(B);
    for (int x = 0; x < 320; ++x) {
      ColSum[x] = static_cast<uint8_t>(SinTab[q] + SinTab[p]);
      p = static_cast<uint8_t>(p + 3);
      q = static_cast<uint8_t>(q - 2);
    }
    uint8_t u = static_cast<uint8_t>(C);
    uint8_t w = static_cast<uint8_t>(D);
    uint8_t* Row = Virt;
    for (int y = 0; y < 200; ++y) {
      const uint8_t RowSum = static_cast<uint8_t>(SinTab[w] + SinTab[u]);
      for (int x = 0; x < 320; ++x)
        Row[x] = static_cast<uint8_t>(RowSum + ColSum[x]);
      u = static_cast<uint8_t>(u + 2);
      w = static_cast<uint8_t>(w - 2);
      Row += 320;
    }
    A = static_cast<int16_t>(A - 1);
    B = static_cast<int16_t>(B - 3);
    C = static_cast<int16_t>(C - 4);
    D = static_cast<int16_t>(D + 2);
    Flip();
  } while (!KeyPressed());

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
