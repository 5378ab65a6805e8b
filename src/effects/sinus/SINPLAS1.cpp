// SINPLAS1 - the basic sine plasma.
//
// Every pixel is three look-ups in one sine table: the table's values are
// themselves valid indices, so it is applied to its own results, and two
// byte phases that advance each frame make the bands drift and change shape.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "vga/DEMOVGA.h"

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;

// One sine period lifted to 0..132.
uint8_t* SinTab = nullptr;

void DrawPlasma(uint8_t A, uint8_t B) {
  // Local copies: a store through Out could otherwise be taken to change the
  // module's pointers, and every look-up would reload them.
  const uint8_t* S = SinTab;
  uint8_t* Out = Virt;
  for (uint8_t y = 0; y < 200; ++y) {
    // Byte indices: every step below wraps at 256 by itself.
    uint8_t u = S[static_cast<uint8_t>(A - 2 * y)];
    uint8_t v = S[static_cast<uint8_t>(B + 3 * y)];
    // u comes back after 128 columns and v after 256, so columns 256..319
    // repeat columns 0..63.
    for (int x = 0; x < 256; ++x) {
      Out[x] = S[static_cast<uint8_t>(S[v] + S[u])];
      u = static_cast<uint8_t>(u - 2);
      v = static_cast<uint8_t>(v + 3);
    }
    std::memcpy(Out + 256, Out, 64);
    Out += 320;
  }
}

void RunSinPlas1() {
  InitVGA();
  SinTab = static_cast<uint8_t*>(GetMem(256));

  // Three colour levels bounce between 2 and 62; at each bounce every step
  // reverses and shrinks by its own factor, so the ramps never repeat.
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

  for (int i = 0; i < 256; ++i)
    SinTab[i] = static_cast<uint8_t>(Round(66 * std::sin(2.0L * i * Pi / 256)) + 66);

  uint8_t PhaseA = 100;
  uint8_t PhaseB = 160;
  do {
    DrawPlasma(PhaseA, PhaseB);
    PhaseA = static_cast<uint8_t>(PhaseA + 1);
    PhaseB = static_cast<uint8_t>(PhaseB + 3);
    Flip();
  } while (!KeyPressed());

  ReadKey();
  FreeMem(SinTab, 256);
  SinTab = nullptr;
  CloseVGA();
}

}  // namespace

void UnitSINPLAS1() {
  RegisterEffect("SINPLAS1", RunSinPlas1, 2, "Синусоидальная плазма. Базовый вариант"_866);
}
