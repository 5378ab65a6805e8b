// SHADEBOB - shade bobs.
//
// A 70 x 60 block, the bob, wanders over the screen at random and leaves a
// glowing trail: every frame each pixel under it is raised by one palette
// step, so the places it crosses often glow brighter and, past 255, start
// again from black.  The picture is never cleared.
//
// Try:
//   1. `Random(10) == 1` -> `Random(100) == 1`: the bob turns back across
//      less often, roams wider and spreads its glow over the screen.
//   2. `i <= 59` -> `i <= 19` and `j <= 69` -> `j <= 19`: a small bob leaves
//      a thin, dim, winding worm.
//   3. `Pi * i / 128` -> `Pi * i / 32`: the red rises and falls four times as
//      often, and the trail shows contour rings where it was crossed most.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// Byte (x + j, y + i) is the one at offset (y + i) * 320 + x + j, taken in
// 16 bits: no clipping, a bob past the right edge goes on one row lower,
// one past the bottom comes back near the top.  Only the bytes of the
// picture (offsets below 64,000) change.
void DrawBob(int16_t x, int16_t y) {
  for (int32_t i = 0; i <= 59; ++i) {
    for (int32_t j = 0; j <= 69; ++j) {
      const uint16_t Off = static_cast<uint16_t>((y + i) * 320 + x + j);
      if (Off < 64000) Virt[Off] = static_cast<uint8_t>(Virt[Off] + 1);
    }
  }
}

void RunShadeBobs() {
  // Set up.
  InitVGA();

  // Red only, up to 63 at entries 64 and 192, down to 0 at 128.
  for (int i = 1; i <= 255; ++i)
    SetPal(i, Round(63 * Fabs(Sin(Pi * i / 128))), 0, 0);

  // No bounds: the position wanders freely, wrapping as 16-bit numbers.
  int16_t BobX = 10;
  int16_t BobY = 10;
  int16_t StepX = 2;
  int16_t StepY = 2;

  // Each frame.
  do {
    DrawBob(BobX, BobY);
    BobX = static_cast<int16_t>(BobX + StepX);
    BobY = static_cast<int16_t>(BobY + StepY);
    if (Random(10) == 1) StepX = static_cast<int16_t>(-StepX);
    if (Random(20) == 1) StepY = static_cast<int16_t>(-StepY);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitSHADEBOB() {
  RegisterEffect("SHADEBOB", RunShadeBobs, 1, "Shade Bobs "_866);
}
