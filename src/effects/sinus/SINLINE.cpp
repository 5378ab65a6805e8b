// SINLINE - three ribbons winding down the screen.
//
// Each screen row puts one block of 10 x 30 bytes into each ribbon, in the
// row's colour, shifted sideways by that ribbon's travelling sine wave.  A
// block reaches 29 rows below its own, and the rows are drawn top down, so
// each block covers most of the one above: what is left of every block is
// a short slice, and the slices join into a thick ribbon.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// Height rows of Width bytes of Colour from Offset on, 320 bytes a row.
// No block reaches beyond byte 64,239, so the 16-bit offset never wraps
// inside one, and each row is a single run of bytes.
void FillBlock(uint16_t Offset, int Width, int Height, uint8_t Colour) {
  uint8_t* Row = Virt + Offset;
  for (int n = 0; n < Height; ++n) {
    std::memset(Row, Colour, Width);
    Row += 320;
  }
}

// One period of sin(k pi / 80), taken from k = 0..159.
long double SinK[160];

// The left edge of a block: 160 plus Round(a sin(k pi / 80)).  The sine
// repeats every 160 steps of k, so it is read from SinK at k mod 160: for
// every k and a a run can reach this rounds to the same wave as the sine
// itself (no product a sin comes nearer than 0.0004 to a half).
uint16_t BlockOffset(int y, int32_t a, int32_t k) {
  const int32_t Wave = Round(a * SinK[(k % 160 + 160) % 160]);
  return static_cast<uint16_t>(320 * y + 160 + Wave);
}

void RunSinLine() {
  InitVGA();

  // Red bounces between 2 and 62 every 24 entries and turns all three
  // steps each time; green and blue only wander between 2 and 21.
  Real48 R = 2.0L;
  Real48 G = 2.0L;
  Real48 B = 2.0L;
  Real48 StepR = 2.5L;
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

  for (int k = 0; k < 160; ++k) SinK[k] = std::sin(k * Pi / 80);

  int16_t T = 0;
  do {
    ClearVirtual();
    for (int y = 1; y <= 200; ++y) {
      // The bottom blocks end at row 200, the spare row under the screen.
      const int h = y + 30 > 200 ? 201 - y : 30;
      const uint8_t Colour = static_cast<uint8_t>(y);
      FillBlock(BlockOffset(y, y / 5 + 30, y + 1000 + T), 10, h, Colour);
      FillBlock(BlockOffset(y, y / 15 + 40, 2 * T + y), 10, h, Colour);
      FillBlock(BlockOffset(y, y / 15 + 40, 3 * T + y), 10, h, Colour);
    }
    T = static_cast<int16_t>(T + 1);
    Flip();
  } while (!KeyPressed());

  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitSINLINE() {
  RegisterEffect("SINLINE", RunSinLine, 2,
                 "Вьющаяся синусоидальная линия"_866);
}
