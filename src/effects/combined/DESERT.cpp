// DESERT - wind-swept sand rising from the bottom of the screen.
//
// Each new bottom row is made from the row above it: every pixel is the
// average of two neighbours plus a small random step, so the rows form a
// random walk that drifts slowly.  One row a frame scrolls in, and the
// bands of the yellow and brown palette stack up into dunes.
//
// Try:
//   1. `+ 10 - r` -> `+ 15 - r`: the values climb 5.5 a row in place of 0.5,
//      and the broad dunes break up into small scales.
//   2. `Random(20)` -> `Random(60)` and `+ 10 - r` -> `+ 30 - r`: rougher
//      steps, the sand turns to coarse grain.
//   3. `(a + b) / 2 + 10` -> `b + 10` and
//      `const uint16_t a = Virt[Row199 + x + 1];` -> ``: no averaging, every
//      column walks on its own into vertical streaks.
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// The virtual screen has room below the picture: row 200 (bytes 64,000 to
// 64,319) takes the new row before it is scrolled into view.
constexpr uint16_t Row199 = 199 * 320;
constexpr uint16_t Row200 = 200 * 320;

// Three rising and falling ramps of 126 entries; the third runs past 255
// and wraps over the start of the first, so the bands tile around the
// palette as the pixel values drift through it.
void MakePalette() {
  for (int k = 0; k <= 2; ++k) {
    for (int j = 0; j <= 63; ++j) SetPal((126 * k + j) % 256, j, j, 0);
    for (int j = 0; j <= 63; ++j)
      SetPal((126 * k + 63 + j) % 256, 63 - j, 63 - j / 2, 0);
  }
}

// The last pixel's right neighbour is the first pixel of the new row,
// made a moment ago in this same pass.
void MakeNewRow() {
  for (uint16_t x = 0; x < 320; ++x) {
    const uint16_t r = Random(20);
    const uint16_t a = Virt[Row199 + x + 1];
    const uint16_t b = Virt[Row199 + x];
    Virt[Row200 + x] = static_cast<uint8_t>((a + b) / 2 + 10 - r);
  }
}

void RunDesert() {
  // Set up.
  InitVGA();
  ClearVirtual();
  MakePalette();
  for (uint16_t x = 0; x < 320; ++x)
    Virt[Row199 + x] = static_cast<uint8_t>(Random(164));

  // Each frame.
  do {
    MakeNewRow();
    Flip();
    // Every row moves up by one; the top row is lost.
    std::memmove(Virt, Virt + 320, 64000);
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitDESERT() {
  RegisterEffect("DESERT", RunDesert, 4,
                 "Эффект Desert из демки Fractals by Kimo Raudavelt"_866);
}
