// SINPLAS1 - the basic sine plasma.
//
// Every pixel is three look-ups in one sine table: the table's values are
// themselves valid indices, so it is applied to its own results, and two
// byte phases that advance each frame make the bands drift and change shape.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DEMOVGA.h"

namespace {

// One sine period lifted to 0..132.
uint8_t* SinTab = nullptr;

// The inner sum of a pixel is S[v0 + 3x] + S[u0 - 2x], where only the row's
// starting values v0 and u0 change from row to row.  So the 256 columns a
// row can need are tabled once, at start-up, for each of the 256 starting
// values: RunV[256 * v0 + x] = S[v0 + 3x], RunU[256 * u0 + x] = S[u0 - 2x].
struct TRunTables {
  std::vector<uint8_t> RunV = std::vector<uint8_t>(256 * 256);
  std::vector<uint8_t> RunU = std::vector<uint8_t>(256 * 256);
};

void MakeRunTables(TRunTables& T) {
  for (int Start = 0; Start < 256; ++Start) {
    for (int x = 0; x < 256; ++x) {
      T.RunV[256 * Start + x] = SinTab[static_cast<uint8_t>(Start + 3 * x)];
      T.RunU[256 * Start + x] = SinTab[static_cast<uint8_t>(Start - 2 * x)];
    }
  }
}

// Byte adds wrap at 256 exactly as the outer index does, so a row's sums are
// plain byte additions, sixteen to a vector register.
void AddRuns(uint8_t* __restrict Out, const uint8_t* __restrict V,
             const uint8_t* __restrict U) {
  for (int x = 0; x < 256; ++x) Out[x] = static_cast<uint8_t>(V[x] + U[x]);
}

void DrawPlasma(const TRunTables& T, uint8_t A, uint8_t B) {
  // Local copies: a store through Out could otherwise be taken to change the
  // module's pointer, and every look-up would reload it.
  const uint8_t* S = SinTab;
  uint8_t* Out = Virt;
  for (uint8_t y = 0; y < 200; ++y) {
    // Byte indices: every step below wraps at 256 by itself.
    const uint8_t u = S[static_cast<uint8_t>(A - 2 * y)];
    const uint8_t v = S[static_cast<uint8_t>(B + 3 * y)];
    AddRuns(Out, T.RunV.data() + 256 * v, T.RunU.data() + 256 * u);
    // The outer look-up, in place over the sums; unrolled, since the loop's
    // own count and jump cost as much as the look-up.
#pragma GCC unroll 16
    for (int x = 0; x < 256; ++x) Out[x] = S[Out[x]];
    // u comes back after 128 columns and v after 256, so columns 256..319
    // repeat columns 0..63.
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
    SinTab[i] =
        static_cast<uint8_t>(Round(66 * std::sin(2.0L * i * Pi / 256)) + 66);

  TRunTables Runs;
  MakeRunTables(Runs);

  uint8_t PhaseA = 100;
  uint8_t PhaseB = 160;
  do {
    DrawPlasma(Runs, PhaseA, PhaseB);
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
  RegisterEffect("SINPLAS1", RunSinPlas1, 2,
                 "Синусоидальная плазма. Базовый вариант"_866);
}
