// FIRE - the flame algorithm.
//
// Sparks of heat 255 are laid into the two bottom rows of a heat buffer.
// Each frame every pixel becomes the average of the eight pixels around the
// point two rows below it, less one: the heat climbs two rows a frame while
// it blurs and cools.  Heat values are palette indices, from black through
// red, orange and yellow to a pale grey.
#include <cstring>

#include "DEMOVGA.h"

namespace {

// The picture (64,000 bytes) and 1,000 bytes below it that stay zero all run:
// the step reads up to offset 64,960 and needs no bounds test.
constexpr uint32_t FireBufSize = 65000;
uint8_t* FireBuf = nullptr;

constexpr uint16_t Row198 = 198 * 320;
constexpr uint16_t Row199 = 199 * 320;

void AddSparks() {
  // One draw per column, every frame; a spark is only ever set, never
  // cleared.
  for (uint16_t x = 0; x < 320; ++x) {
    if (Random(2) == 1) {
      FireBuf[Row198 + x] = 255;
      FireBuf[Row199 + x] = 255;
    }
  }
}

void BurnStep() {
  // The buffer is one linear run of bytes: at the row ends the neighbours
  // come from the row before or after, with no wrap and no clamping.
  //
  // The new frame also goes straight back into FireBuf, which is the copy of
  // the frame loop done in the same pass: pixel k reads offsets k + 319 and
  // up only, so no byte is overwritten before the last pixel that reads it.
  uint8_t* Heat = FireBuf;
  uint8_t* To = Virt;
#pragma GCC ivdep
  for (uint32_t k = 0; k < 64000; ++k) {
    const uint8_t* c = Heat + k + 640;
    const uint16_t s = static_cast<uint16_t>(
        (c[-321] + c[-319]) + (c[319] + c[321]) +
        (c[-1] + c[1]) + (c[-320] + c[320]));
    const uint8_t v = static_cast<uint8_t>(s >> 3);
    To[k] = Heat[k] = static_cast<uint8_t>(v - (v != 0));
  }
}

void RunFire() {
  InitVGA();
  FireBuf = static_cast<uint8_t*>(GetMem(FireBufSize));

  // The ramp is built by repeated addition into 6-byte reals, so a few
  // entries land one step off an exact product (51 has red 32, 81 green 45).
  Real48 R = 0;
  Real48 G = 0;
  Real48 B = 0;
  for (int i = 1; i <= 100; ++i) {
    SetPal(i, Round(R), Round(G), Round(B));
    R = R + 0.63L;
    if (i > 30) G = G + 0.91L;
    if (i > 60) B = B + 1.5L;
  }
  for (int i = 100; i <= 250; ++i) SetPal(i, 60, 60, 60);
  std::memset(FireBuf, 0, FireBufSize);

  do {
    AddSparks();
    BurnStep();
    // The four bottom rows lie on the sparks and would flicker: never shown.
    std::memcpy(VgaSeg(), Virt, 62720);
  } while (!KeyPressed());

  ReadKey();
  FreeMem(FireBuf, FireBufSize);
  FireBuf = nullptr;
  CloseVGA();
}

}  // namespace

void UnitFIRE() {
  RegisterEffect("FIRE", RunFire, 1, "Алгоритм пламени"_866);
}
