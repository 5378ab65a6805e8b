// SINFLAG - a waving flag of single dots.
//
// A grid of 40 x 59 dots, blue above and yellow below, every dot pushed
// right and down by the same amount d: d follows a sine wave along the
// grid's diagonals (it depends on i + j only), and the wave moves one table
// step a frame, so the ripples run across the flag corner to corner.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

void RunSinFlag() {
  InitVGA();

  // The angle is i / 10 radians, so the 256 entries hold a little more
  // than four periods and the wave jumps slightly where the index wraps.
  int16_t FlagWave[256];
  for (int i = 0; i < 256; ++i)
    FlagWave[i] = static_cast<int16_t>(Round(8 * std::sin(i / 10.0L)));

  // A yellow ramp on 1..19, then blues on 20..40 (entry 20 is written
  // twice and ends blue).
  for (int i = 1; i <= 20; ++i) SetPal(i, 2 * i, 3 * i, 0);
  for (int i = 20; i <= 40; ++i) SetPal(i, 0, 0, 60 - i);

  // The rule: dot (i, j) of the grid, i = 1..40, j = 1..59, gets colour
  // 40 - i at Virt offset 320 (3i + d) + 10000 + 3j + d, with
  // d = FlagWave[(i + j + Phase) mod 256].  That is 960 i + 10000 + 3j,
  // where the dot sits when the flag is still, plus 321 d: so the table
  // holds 321 d, and twice over, so that a row of dots reads it without
  // a wrap (Move[n] = Move[n + 256]).
  int16_t Move[512];
  for (int n = 0; n < 512; ++n)
    Move[n] = static_cast<int16_t>(321 * FlagWave[n % 256]);

  uint8_t Phase = 210;
  do {
    ClearVirtual();
    for (int i = 1; i <= 40; ++i) {
      // Dot j of row i is Still[3 j] moved by M[j].
      uint8_t* Still = Virt + 960 * i + 10000;
      const int16_t* M = Move + static_cast<uint8_t>(i + Phase);
      const uint8_t Colour = static_cast<uint8_t>(40 - i);
#pragma GCC unroll 8
      for (int j = 1; j <= 59; ++j) Still[3 * j + M[j]] = Colour;
    }
    Phase = static_cast<uint8_t>(Phase + 1);
    Flip();
    Delay(10);
  } while (!KeyPressed());

  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitSINFLAG() {
  RegisterEffect("SINFLAG", RunSinFlag, 2, "Синусоидальный флаг"_866);
}
