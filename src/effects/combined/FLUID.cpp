// FLUID - five sine waves flowing over each other.
//
// Each frame is the sum of five straight sine waves, each running across
// the screen in its own direction.  The directions lie 2.5 radians apart
// and turn slowly together, the wavelength swells and shrinks, and every
// wave drifts along itself.  The sum wraps modulo 256, and the palette is
// built to be continuous across that wrap, so the pattern has no hard
// edges.
//
// Try:
//   1. `w <= 4` -> `w <= 1`: two waves only, a plain lattice of blobs.
//   2. `Angle + 2.5L` -> `Angle + 0.3L`: the five directions bunch together,
//      and the waves run as near-parallel stripes pinched into ovals.
//   3. `R < 100 || R > 2000` -> `R < 1000 || R > 2000`: the pattern stays
//      fine-grained, never swelling into wide waves.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// Blue at both ends of the index range, so a wrapped sum shows no seam.
void MakePalette() {
  for (int i = 0; i < 256; ++i) {
    SetPal(i, Round(Fabs(63 * Sin(Pi * i / 256))),
           Round(Fabs(63 * Sin(Pi * i / 128))),
           Round(Fabs(63 * Cos(Pi * i / 256))));
  }
}

// One wave: du and dv are its steps per pixel and per row in table
// entries, with 8 fractional bits, so pixel (x, y) adds
// SinTab[((x - 160) du + (y - 100) dv) div 256 + Shift].  The 16-bit
// accumulator a is 0 at the screen centre; it wraps at 16 bits, and so
// does the index it gives, so no pixel needs a range test.
void AddWave(const int8_t* SinTab, int16_t du, int16_t dv, uint16_t Shift) {
  int32_t S = -160 * du - 100 * dv;
  for (int y = 0; y < 200; ++y) {
    uint8_t* Row = Virt + 320 * y;
    uint16_t a = static_cast<uint16_t>(S);
    for (int x = 0; x < 320; ++x) {
      const uint8_t Index = static_cast<uint8_t>(a / 256 + Shift);
      Row[x] = static_cast<uint8_t>(Row[x] + SinTab[Index]);
      a = static_cast<uint16_t>(a + du);
    }
    S += dv;
  }
}

void RunFluid() {
  // Set up.
  InitVGA();

  // One full period, -60..60; added to a screen byte as an unsigned byte,
  // a negative entry subtracts.
  int8_t SinTab[256];
  for (int i = 0; i < 256; ++i)
    SinTab[i] = static_cast<int8_t>(Round(60 * Sin(Pi * i / 128)));
  MakePalette();

  Real48 Phase = 0;
  Real48 Angle = 0;
  int16_t R = 1400;
  int16_t Step = -10;
  uint16_t Shift = 0;

  // Each frame.
  do {
    ClearVirtual();
    Angle = Phase;
    for (int w = 0; w <= 4; ++w) {
      const int16_t du = static_cast<int16_t>(Round(R * Sin(Angle)));
      const int16_t dv = static_cast<int16_t>(Round(R * Cos(Angle)));
      AddWave(SinTab, du, dv, Shift);
      Angle = Angle + 2.5L;
      Shift = static_cast<uint16_t>(Shift + 1);
    }
    Flip();
    Phase = Phase + 0.02L;
    R = static_cast<int16_t>(R + Step);
    if (R < 100 || R > 2000) Step = static_cast<int16_t>(-Step);
    Shift = static_cast<uint16_t>(Shift + 3);
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitFLUID() {
  RegisterEffect("FLUID", RunFluid, 4,
                 "Эффект из демки FluId by Grumblet"_866);
}
