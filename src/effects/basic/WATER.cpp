// WATER - ripples on a water surface seen from above.
//
// Two height fields and the two-buffer wave rule: the new height of a point
// is half the sum of its four neighbours now, less its height a frame ago.
// The rule needs no velocity of its own, since the frame before stands for
// it, and it loses energy only through the halving, the cut at 0 and the
// byte wrap.  Random drops and a pair of drops that bounce across the screen
// in point symmetry keep the surface moving; heights are palette indices.
//
// Try:
//   1. `s / 2 - WaveNext[i]` -> `s / 2 - 1 - WaveNext[i]`: a little damping,
//      the rings die out close to their drops and the surface calms to dark
//      blue.
//   2. `Random(64000)] = 250` -> `Random(64000)] = 50`: the random drops make
//      only faint rings, the wakes of the two bouncing drops stand out.
//   3. `i / 10, i / 10` -> `i / 4, i / 4`: the crests turn pale grey and
//      white.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// 320 bytes a row; offsets 64,000..64,999 lie below the picture.
constexpr uint32_t WaveSize = 65000;
uint8_t* WaveCur = nullptr;   // heights now: stepped, shown, hit by drops
uint8_t* WaveNext = nullptr;  // heights a frame ago, overwritten in place

int16_t DropX = 0;
int16_t DropY = 0;
int16_t DropDX = 1;
int16_t DropDY = 1;

// Blue rises to 63 and falls back over the 256 entries, grey climbs
// slowly; height 0 is a dark blue.
void MakeWaterPalette() {
  for (int i = 0; i <= 255; ++i)
    SetPal(i, i / 10, i / 10, Round(63 * Sin(Pi * i / 255)));
  SetPal(0, 0, 0, 10);
}

// Offsets are 16-bit and wrap, so a point off the screen still drops, at a
// wrapped place; one that wraps past the end of the field is skipped.
void Drop(uint16_t Offset, uint8_t Height) {
  if (Offset < WaveSize) WaveCur[Offset] = Height;
}

// The direction flips on every frame the point is outside the limits,
// tested after the move: out there it walks at random until it comes back.
void MoveDrops() {
  DropX = static_cast<int16_t>(DropX + (Random(2) + 1) * DropDX);
  DropY = static_cast<int16_t>(DropY + (Random(2) + 1) * DropDY);
  Drop(static_cast<uint16_t>(DropY * 320 + DropX), 90);
  Drop(static_cast<uint16_t>((200 - DropY) * 320 + (320 - DropX)), 90);
  if (DropX < 1 || DropX > 310) DropDX = static_cast<int16_t>(-DropDX);
  if (DropY < 1 || DropY > 199) DropDY = static_cast<int16_t>(-DropDY);
}

// The upper neighbours of row 0 and the left one of pixel 0 lie before the
// field and count as 0.
uint8_t Cur(int32_t i) { return i < 0 ? 0 : WaveCur[i]; }

// The picture and the first byte below it, in order; a new height of
// 256..510 keeps its low 8 bits.
void WaterStep() {
  for (int32_t i = 0; i <= 64000; ++i) {
    const int s = Cur(i - 1) + Cur(i + 1) + Cur(i - 320) + Cur(i + 320);
    const int h = s / 2 - WaveNext[i];
    if (h > 0)
      WaveNext[i] = static_cast<uint8_t>(h);
    else
      WaveNext[i] = 0;
  }
}

void RunWater() {
  // Set up.
  InitVGA();
  WaveCur = static_cast<uint8_t*>(GetMem(WaveSize));
  std::memset(WaveCur, 0, WaveSize);
  WaveNext = static_cast<uint8_t*>(GetMem(WaveSize));
  std::memset(WaveNext, 0, WaveSize);

  MakeWaterPalette();

  WaveCur[32100] = 210;
  DropX = 0;
  DropY = 0;
  DropDX = 1;
  DropDY = 1;

  // Each frame.
  do {
    MoveDrops();
    WaveCur[Random(64000)] = 250;
    WaterStep();
    // The field before this frame's step, with this frame's drops in it.
    std::memcpy(VgaSeg(), WaveCur, 64000);
    uint8_t* Old = WaveCur;
    WaveCur = WaveNext;
    WaveNext = Old;
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(WaveNext, WaveSize);
  FreeMem(WaveCur, WaveSize);
  WaveNext = WaveCur = nullptr;
  CloseVGA();
}

}  // namespace

void UnitWATER() {
  RegisterEffect("WATER", RunWater, 1, "Эффект волн на воде"_866);
}
