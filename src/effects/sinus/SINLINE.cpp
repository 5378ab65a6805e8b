// SINLINE - three ribbons winding down the screen.
//
// Each screen row puts one block of 10 x 30 bytes into each ribbon, in the
// row's colour, shifted sideways by that ribbon's travelling sine wave.  A
// block reaches 29 rows below its own, and the rows are drawn top down, so
// each block covers most of the one above: what is left of every block is
// a short slice, and the slices join into a thick ribbon.
//
// Try:
//   1. `y + 30 > 200 ? 201 - y : 30` -> `y + 4 > 200 ? 201 - y : 4`: each
//      block covers little of the one above, and the ribbons thin into lines.
//   2. `y / 5 + 30` -> `y / 2 + 10`: the first ribbon swings wider and wider
//      toward the bottom.
//   3. `2 * T + y` -> `2 * T + 3 * y`: the second ribbon winds three times as
//      tightly.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// Height rows of Width bytes of Colour from Offset on, 320 bytes a row.
// No block reaches beyond byte 64,239, so the 16-bit offset never wraps
// inside one.
void FillBlock(uint16_t Offset, int Width, int Height, uint8_t Colour) {
  for (int n = 0; n < Height; ++n)
    for (int m = 0; m < Width; ++m) Virt[Offset + 320 * n + m] = Colour;
}

void MakePalette() {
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
}

// The block of row y in a ribbon of amplitude a, at wave argument k: its
// left edge lies at column 160 plus the wave.  The bottom blocks end at
// row 200, the spare row under the screen.
void DrawBlock(int y, int32_t a, int32_t k) {
  const int h = y + 30 > 200 ? 201 - y : 30;
  const uint16_t Offset =
      static_cast<uint16_t>(320 * y + 160 + Round(a * Sin(k * Pi / 80)));
  FillBlock(Offset, 10, h, static_cast<uint8_t>(y));
}

void RunSinLine() {
  // Set up.
  InitVGA();
  MakePalette();

  int16_t T = 0;

  // Each frame.
  do {
    ClearVirtual();
    for (int y = 1; y <= 200; ++y) {
      DrawBlock(y, y / 5 + 30, y + 1000 + T);
      DrawBlock(y, y / 15 + 40, 2 * T + y);
      DrawBlock(y, y / 15 + 40, 3 * T + y);
    }
    T = static_cast<int16_t>(T + 1);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitSINLINE() {
  RegisterEffect("SINLINE", RunSinLine, 2,
                 "Вьющаяся синусоидальная линия"_866);
}
