// FIRE - the flame algorithm.
//
// Sparks of heat 255 are laid into the two bottom rows of a heat buffer.
// Each frame every pixel becomes the average of the eight pixels around the
// point two rows below it, less one: the heat climbs two rows a frame while
// it blurs and cools.  Heat values are palette indices, from black through
// red, orange and yellow to a pale grey.
//
// Try:
//   1. `Random(2) == 1` -> `Random(8) == 1`: fewer sparks, the flames break
//      up into thin tongues that die out low.
//   2. `G + 0.91L` -> `G + 0.3L`: too little green for the blue that comes
//      in, the hot core turns pink and magenta.
//   3. `if (v != 0) v = v - 1;` -> ``: nothing cools, in a few hundred
//      frames pale flame fills the screen to the top.
#include <cstring>

#include "DEMOVGA.h"

namespace {

// The picture (64,000 bytes) and 1,000 bytes below it that stay zero all run:
// the step reads up to offset 64,960 and needs no bounds test.
constexpr uint32_t FireBufSize = 65000;
uint8_t* FireBuf = nullptr;

// The ramp is built by repeated addition into 6-byte reals, so a few
// entries land one step off an exact product (51 has red 32, 81 green 45).
void MakeFirePalette() {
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
}

// One draw per column, every frame; a spark is only ever set, never
// cleared.
void AddSparks() {
  for (uint16_t x = 0; x < 320; ++x) {
    if (Random(2) == 1) {
      FireBuf[198 * 320 + x] = 255;
      FireBuf[199 * 320 + x] = 255;
    }
  }
}

// Pixel k takes its heat from around c, two rows below it.  The buffer is
// one run of bytes: at the row ends the neighbours come from the row before
// or after, with no wrap and no clamping.  The step reads FireBuf and
// writes Virt only, so every new value comes from the frame before.
void BurnStep() {
  for (uint32_t k = 0; k < 64000; ++k) {
    const uint32_t c = k + 640;
    const uint16_t s = FireBuf[c - 321] + FireBuf[c - 320] +
                       FireBuf[c - 319] + FireBuf[c - 1] + FireBuf[c + 1] +
                       FireBuf[c + 319] + FireBuf[c + 320] +
                       FireBuf[c + 321];
    uint8_t v = static_cast<uint8_t>(s / 8);
    if (v != 0) v = v - 1;
    Virt[k] = v;
  }
}

void RunFire() {
  // Set up.
  InitVGA();
  FireBuf = static_cast<uint8_t*>(GetMem(FireBufSize));
  MakeFirePalette();
  std::memset(FireBuf, 0, FireBufSize);

  // Each frame.
  do {
    AddSparks();
    BurnStep();
    std::memcpy(FireBuf, Virt, 64000);
    // The four bottom rows lie on the sparks and would flicker: never shown.
    std::memcpy(VgaSeg(), Virt, 62720);
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(FireBuf, FireBufSize);
  FireBuf = nullptr;
  CloseVGA();
}

}  // namespace

void UnitFIRE() {
  RegisterEffect("FIRE", RunFire, 1, "Алгоритм пламени"_866);
}
