// XLAT - effects on a lookup table.
//
// Rays from the screen centre, filled with a soft speckled texture that
// streams along them.  Everything is worked out once into a table that
// gives every screen pixel a 16-bit offset into a 64 KB texture; a frame
// only adds a growing offset to every entry and copies the texel found
// there.  The table comes from 2,361 rays cast from the centre: each point
// of a ray records its distance and its angle.
//
// Try:
//   1. `static_cast<uint8_t>(g + 20)` -> `static_cast<uint8_t>(g + 1)`: a
//      soft grey palette that never wraps; the tunnel and its bands of angle
//      show plainly.
//   2. `pass < 8` -> `pass < 1`: the speckles are hardly blurred, the tunnel
//      fills with sharp coloured grain.
//   3. `n < 10001` -> `n < 1001`: too few speckles for the blur, the texture
//      stays almost black with a few faint flecks.
//   4. `r * 320 + v` -> `r * 960 + v`: three texture rows a step of the ray,
//      the rings crowd together.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// 2,360 steps make a full turn, scaled by 100,000; entry 2,360 repeats
// entry 0.
constexpr uint16_t RaySteps = 2360;
constexpr uint32_t RayTabSize = 17444;
int32_t* RaySin = nullptr;
int32_t* RayCos = nullptr;
// 256 * TabHi[i] + TabLo[i] is the texture offset of pixel i; a pixel no
// ray reaches keeps 0.
uint8_t* TabLo = nullptr;
uint8_t* TabHi = nullptr;
// Addressed by 16-bit offsets that wrap.
uint8_t* Texture = nullptr;

void MakeRayTables() {
  RaySin = static_cast<int32_t*>(GetMem(RayTabSize));
  RayCos = static_cast<int32_t*>(GetMem(RayTabSize));
  for (uint16_t a = 0; a <= RaySteps; ++a) {
    const Extended Angle = static_cast<Extended>(2 * a) * Pi / RaySteps;
    RaySin[a] = Round(100000 * Sin(Angle));
    RayCos[a] = Round(100000 * Cos(Angle));
  }
}

void MakeXlatTexture() {
  // Two byte counters that trade places: (r, g) becomes (g + 20, r + 1).
  // From entry 7 on the values pass 63 and the DAC shows their low 6 bits.
  uint8_t r = 0;
  uint8_t g = 0;
  for (int i = 0; i <= 64; ++i) {
    SetPal(i, r, g, g);
    const uint8_t NewR = static_cast<uint8_t>(g + 20);
    g = static_cast<uint8_t>(r + 1);
    r = NewR;
  }

  // Random jumps scatter about 10,000 random bytes over the texture.
  uint16_t p = 0;
  for (int n = 0; n < 10001; ++n) {
    const uint16_t a = Random(255);
    const uint16_t b = Random(255);
    p = static_cast<uint16_t>(p + 256 * b + a);
    Texture[p] = static_cast<uint8_t>(Random(255));
  }
  // Eight in-place passes spread each speckle into a soft cloud; the terms
  // at j - 321 and j - 2 already hold this pass's values.
  for (int pass = 0; pass < 8; ++pass) {
    for (uint32_t n = 0; n < 65536; ++n) {
      const uint16_t j = static_cast<uint16_t>(n);
      const uint16_t Sum = static_cast<uint16_t>(
          Texture[static_cast<uint16_t>(j - 321)] +
          Texture[static_cast<uint16_t>(j + 320)] + Texture[j] +
          Texture[static_cast<uint16_t>(j - 2)]);
      Texture[j] = static_cast<uint8_t>(Sum / 4);
    }
  }
}

void PlotRay(uint16_t a) {
  // The angle's texture column: a * 320 wraps in 16 bits, so it runs
  // through -13..13 about every 205 angle steps, narrow bands around the
  // centre instead of one band a turn.
  const int16_t s = static_cast<int16_t>(static_cast<uint16_t>(a * 320));
  const int16_t v = static_cast<int16_t>(s / 2360);
  // From the outer end (r = 0, 200 units out) to one unit past the centre
  // (r = 201).
  for (int32_t r = 0; r <= 201; ++r) {
    const int32_t x = (200 - r) * RayCos[a] / 100000 + 160;
    const int32_t y = (200 - r) * RaySin[a] / 100000 + 100;
    if (x < 0 || x > 319 || y < 0 || y > 199) continue;
    const uint16_t w = static_cast<uint16_t>(r * 320 + v);
    TabLo[320 * y + x] = static_cast<uint8_t>(w % 256);
    TabHi[320 * y + x] = static_cast<uint8_t>(w / 256);
  }
}

// Every pixel is written, also those no ray reached: they all show the
// texel at FrameOffset itself and change colour together.
void DrawXlat(const uint8_t* Lo, const uint8_t* Hi, uint16_t FrameOffset) {
  for (uint32_t i = 0; i < 64000; ++i)
    Virt[i] = Texture[static_cast<uint16_t>(256 * Hi[i] + Lo[i] +
                                            FrameOffset)];
}

void RunXlat() {
  // Set up.
  InitVGA();
  MakeRayTables();
  TabLo = static_cast<uint8_t*>(GetMem(65536));
  std::memset(TabLo, 0, 65536);
  TabHi = static_cast<uint8_t*>(GetMem(65536));
  std::memset(TabHi, 0, 65536);
  Texture = static_cast<uint8_t*>(GetMem(65536));
  std::memset(Texture, 0, 65536);
  MakeXlatTexture();

  // Later rays overwrite earlier ones where they share a pixel.
  for (uint16_t a = 0; a <= RaySteps; ++a) PlotRay(a);

  // One texture row further each frame: the texture streams along the rays.
  uint16_t FrameOffset = 0;

  // Each frame.
  do {
    DrawXlat(TabLo, TabHi, FrameOffset);
    FrameOffset = static_cast<uint16_t>(FrameOffset + 320);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(Texture, 65536);
  FreeMem(TabHi, 65536);
  FreeMem(TabLo, 65536);
  FreeMem(RayCos, RayTabSize);
  FreeMem(RaySin, RayTabSize);
  Texture = TabHi = TabLo = nullptr;
  RaySin = RayCos = nullptr;
  CloseVGA();
}

}  // namespace

void UnitXLAT() {
  RegisterEffect("XLAT", RunXlat, 1, "Эффекты на таблице перехода"_866);
}
