// SINFLAG - a waving flag of single dots.
//
// A grid of 40 x 59 dots, blue above and yellow below, every dot pushed
// right and down by the same amount d: d follows a sine wave along the
// grid's diagonals (it depends on i + j only), and the wave moves one table
// step a frame, so the ripples run across the flag corner to corner.
//
// Try:
//   1. `8 * Sin` -> `16 * Sin`: the flag waves twice as deep.
//   2. `Extended(i) / 10.0L` -> `Extended(i) / 4.0L`: shorter waves, the flag
//      crinkles.
//   3. `320 * (3 * i + d)` -> `320 * (3 * i - d)`: the dots move right and
//      up, and the deep folds flatten into a gentle sway of the edges.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

void RunSinFlag() {
  // Set up.
  InitVGA();

  // The angle is i / 10 radians, so the 256 entries hold a little more
  // than four periods and the wave jumps slightly where the index wraps.
  int16_t FlagWave[256];
  for (int i = 0; i < 256; ++i)
    FlagWave[i] = static_cast<int16_t>(Round(8 * Sin(Extended(i) / 10.0L)));

  // A yellow ramp on 1..19, then blues on 20..40 (entry 20 is written
  // twice and ends blue).
  for (int i = 1; i <= 20; ++i) SetPal(i, 2 * i, 3 * i, 0);
  for (int i = 20; i <= 40; ++i) SetPal(i, 0, 0, 60 - i);

  uint8_t Phase = 210;

  // Each frame.
  do {
    ClearVirtual();
    // 10,000 is row 31, column 80: the grid's corner when it lies still.
    for (int i = 1; i <= 40; ++i) {
      for (int j = 1; j <= 59; ++j) {
        const int d = FlagWave[static_cast<uint8_t>(i + j + Phase)];
        Virt[320 * (3 * i + d) + 10000 + 3 * j + d] =
            static_cast<uint8_t>(40 - i);
      }
    }
    Phase = static_cast<uint8_t>(Phase + 1);
    Flip();
    Delay(10);
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitSINFLAG() {
  RegisterEffect("SINFLAG", RunSinFlag, 2, "Синусоидальный флаг"_866);
}
