// WATER - ripples on a water surface seen from above.
//
// Two height fields and the two-buffer wave rule: the new height of a point
// is half the sum of its four neighbours now, less its height a frame ago.
// The rule needs no velocity of its own, since the frame before stands for
// it, and it loses energy only through the halving, the cut at 0 and the
// byte wrap.  Random drops and a pair of drops that bounce across the screen
// in point symmetry keep the surface moving; heights are palette indices.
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

// Height i from its neighbours in WaveCur and its own old height.  The
// upper neighbours of row 0 and the left one of pixel 0 lie before the
// field and count as 0; a result of 256..510 keeps its low 8 bits.
uint8_t NewHeight(uint16_t s, uint8_t Old) {
  const int16_t h = static_cast<int16_t>((s >> 1) - Old);
  return h > 0 ? static_cast<uint8_t>(h) : 0;
}

// For i = 0..64,000 (the picture and the first byte below it), in order:
// WaveNext[i] = NewHeight(the four neighbours of i in WaveCur, WaveNext[i]).
void WaterStep() {
  // The two fields are separate blocks: a store into one never changes what
  // the other holds, so the compiler may take sixteen heights at a time.
  const uint8_t* __restrict C = WaveCur;
  uint8_t* __restrict N = WaveNext;
  for (uint16_t i = 0; i < 320; ++i) {
    const uint16_t s = (i > 0 ? C[i - 1] : 0) + C[i + 1] + C[i + 320];
    N[i] = NewHeight(s, N[i]);
  }
  // Rows 1..199: every neighbour lies in the field.  63,680 heights, a
  // whole number of vector registers.
#pragma GCC ivdep
  for (uint32_t i = 320; i < 64000; ++i) {
    const uint16_t s = C[i - 1] + C[i + 1] + C[i - 320] + C[i + 320];
    N[i] = NewHeight(s, N[i]);
  }
  // And the first byte below the picture.
  N[64000] = NewHeight(C[63999] + C[64001] + C[63680] + C[64320], N[64000]);
}

void RunWater() {
  InitVGA();
  WaveCur = static_cast<uint8_t*>(GetMem(WaveSize));
  std::memset(WaveCur, 0, WaveSize);
  WaveNext = static_cast<uint8_t*>(GetMem(WaveSize));
  std::memset(WaveNext, 0, WaveSize);

  // Blue rises to 63 and falls back over the 256 entries, grey climbs
  // slowly; height 0 is a dark blue.
  for (int i = 0; i <= 255; ++i)
    SetPal(i, i / 10, i / 10, Round(63 * std::sin(Pi * i / 255)));
  SetPal(0, 0, 0, 10);

  WaveCur[32100] = 210;
  DropX = 0;
  DropY = 0;
  DropDX = 1;
  DropDY = 1;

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
