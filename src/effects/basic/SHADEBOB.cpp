// SHADEBOB - shade bobs.
//
// A 70 x 60 block, the bob, wanders over the screen at random and leaves a
// glowing trail: every frame each pixel under it is raised by one palette
// step, so the places it crosses often glow brighter and, past 255, start
// again from black.  The picture is never cleared.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

void DrawBob(int16_t x, int16_t y) {
  // Byte (x + j, y + i) is the one at offset (y + i) * 320 + x + j, taken
  // in 16 bits: no clipping, a bob past the right edge goes on one row
  // lower, one past the bottom comes back near the top.  Only the bytes of
  // the picture (offsets below 64,000) change.
  uint8_t* Screen = Virt;
  for (int32_t i = 0; i <= 59; ++i) {
    const uint16_t Start = static_cast<uint16_t>((y + i) * 320 + x);
    // A row of the bob that lies in the picture in one piece is raised in
    // one plain pass; a row that wraps past 65,535 or reaches below the
    // picture goes byte by byte.
    if (Start <= 64000 - 70) {
      uint8_t* Row = Screen + Start;
      for (int32_t j = 0; j <= 69; ++j)
        Row[j] = static_cast<uint8_t>(Row[j] + 1);
      continue;
    }
    for (int32_t j = 0; j <= 69; ++j) {
      const uint16_t Off = static_cast<uint16_t>(Start + j);
      if (Off < 64000) Screen[Off] = static_cast<uint8_t>(Screen[Off] + 1);
    }
  }
}

void RunShadeBobs() {
  InitVGA();

  // Red only, up to 63 at entries 64 and 192, down to 0 at 128.
  for (int i = 1; i <= 255; ++i)
    SetPal(i, Round(63 * std::fabs(std::sin(Pi * i / 128))), 0, 0);

  // No bounds: the position wanders freely, wrapping as 16-bit numbers.
  int16_t BobX = 10;
  int16_t BobY = 10;
  int16_t StepX = 2;
  int16_t StepY = 2;
  do {
    DrawBob(BobX, BobY);
    BobX = static_cast<int16_t>(BobX + StepX);
    BobY = static_cast<int16_t>(BobY + StepY);
    if (Random(10) == 1) StepX = static_cast<int16_t>(-StepX);
    if (Random(20) == 1) StepY = static_cast<int16_t>(-StepY);
    Flip();
  } while (!KeyPressed());

  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitSHADEBOB() {
  RegisterEffect("SHADEBOB", RunShadeBobs, 1, "Shade Bobs "_866);
}
