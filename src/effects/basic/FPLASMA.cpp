// FPLASMA - fractal plasma.
//
// A cloud picture made by recursive midpoint subdivision is drawn once,
// straight into display memory, and then brought to life by palette
// cycling: the picture never changes, while the 255 colours behind it are
// worked out anew from sine waves with a moving phase on every pass.
//
// Try:
//   1. `100 * xa` -> `100 * 319`: every point draws from the full range, and
//      the clouds spread over the whole screen, not only its right part.
//   2. `Extended(q) - 0.26L` -> `Extended(q) - 0.05L`: a weak pull downward,
//      the left part smooths out into one even wash of colour.
//   3. `FreqR = 0.7L` -> `FreqR = 0.1L`: red follows a slow wave, the clouds
//      turn teal, green and pink.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// The palette's frequencies, 6-byte reals.
const Real48 FreqR = 0.7L;
const Real48 FreqG = 0.6L;
const Real48 FreqB = 0.5L;

// Display memory is the subdivision's only store: a pixel that reads 0
// counts as not yet computed.
void PutPixel(int16_t x, int16_t y, uint8_t c) {
  VgaSeg()[static_cast<uint16_t>(320 * y + x)] = c;
}

uint8_t GetPixel(int16_t x, int16_t y) {
  return VgaSeg()[static_cast<uint16_t>(320 * y + x)];
}

// The mean of the two end points, displaced by a part of their distance.
// The draw's range grows with xa, so only from xa = 120 on can q be 1 or 2
// and the value rise; further left it only ever falls below the mean.
uint8_t AdjustPixel(int16_t xa, int16_t ya, int16_t xb, int16_t yb,
                    int16_t x, int16_t y) {
  const int32_t dx = xb - xa;
  const int32_t dy = yb - ya;
  const Real48 Dist = Sqrt(static_cast<Extended>(dy * dy + dx * dx));
  const uint16_t q = static_cast<uint16_t>(
      Random(static_cast<uint16_t>(100 * xa)) / 12000);
  const int32_t t = Round((Extended(q) - 0.26L) * 2 * Dist);
  // Below 0 or above 255 the byte wraps: sharp breaks in the colours.
  const int16_t v = static_cast<int16_t>(
      (GetPixel(xb, yb) + GetPixel(xa, ya)) / 2 + t);
  PutPixel(x, y, static_cast<uint8_t>(v));
  return static_cast<uint8_t>(v);
}

void Subdivide(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x2 - x1 < 2 || y2 - y1 < 1) return;
  const int16_t xm = static_cast<int16_t>((x1 + x2) / 2);
  const int16_t ym = static_cast<int16_t>((y1 + y2) / 2);
  // Each edge midpoint is taken from the screen, or computed when it
  // reads 0 (a computed 0 can so be computed again later).
  uint16_t s = 0;
  uint8_t v = GetPixel(xm, y1);
  if (v == 0) v = AdjustPixel(x1, y1, x2, y1, xm, y1);
  s = static_cast<uint16_t>(s + v);
  v = GetPixel(xm, y2);
  if (v == 0) v = AdjustPixel(x1, y2, x2, y2, xm, y2);
  s = static_cast<uint16_t>(s + v);
  v = GetPixel(x1, ym);
  if (v == 0) v = AdjustPixel(x1, y1, x1, y2, x1, ym);
  s = static_cast<uint16_t>(s + v);
  v = GetPixel(x2, ym);
  if (v == 0) v = AdjustPixel(x2, y1, x2, y2, x2, ym);
  s = static_cast<uint16_t>(s + v);
  // The centre is the mean of the four edge midpoints, always written.
  PutPixel(xm, ym, static_cast<uint8_t>(s / 4));
  Subdivide(x1, y1, xm, ym);
  Subdivide(xm, y1, x2, ym);
  Subdivide(xm, ym, x2, y2);
  Subdivide(x1, ym, xm, y2);
}

// Entry i takes the colour of wave position n = (i + p) mod 256, so a
// growing phase p runs the colours along the clouds.  Red and green go
// negative over parts of the wave; they are passed as bytes, and the DAC
// shows -k as 64 - k.
void CyclePalette(uint8_t p) {
  for (int i = 1; i <= 255; ++i) {
    const int n = (i + p) % 256;
    const int m = 2 * n;
    SetPal(i, Round(63 * Sin(Pi * FreqR * m / 128)),
           Round(63 * Sin(Pi * FreqG * n / 128)),
           Round(63 * Sin(Pi * FreqB * n / 128)));
  }
}

void RunFractalPlasma() {
  // Set up.
  InitVGA();
  PutPixel(0, 0, 200);
  PutPixel(319, 0, 200);
  PutPixel(0, 199, 200);
  PutPixel(319, 199, 200);
  Subdivide(0, 0, 319, 199);

  uint8_t p = 0;

  // Each frame.
  do {
    CyclePalette(p);
    p = static_cast<uint8_t>(p + 2);
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitFPLASMA() {
  RegisterEffect("FPLASMA", RunFractalPlasma, 1, "Фрактальная плазма"_866);
}
