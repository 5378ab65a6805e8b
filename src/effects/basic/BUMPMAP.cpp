// BUMPMAP - bump mapping: a relief lit by a moving point light.
//
// The relief is a height map of random pits and bumps with a word embossed
// in large letters.  Each pixel's brightness is looked up in a light table
// made once, by the local slope of the relief offset by the pixel's
// distance from the light: the light spot slides over the surface, and the
// letters and the grain catch the light on one side.
//
// Try:
//   1. `BumpMap[p + e] = 50;` -> `BumpMap[p + e] = 150;` and
//      `BumpMap[p + 320 + e] = 50;` -> `BumpMap[p + 320 + e] = 150;`: the
//      letters stand high, lit on one edge and in deep shadow on the other.
//   2. `S[i] = s2 * s2;` -> `S[i] = s2;`: sin^2 falls off more slowly, the
//      light spot grows wide and flat.
//   3. `Random(25)` -> `Random(100)`: rough grain, the letters sink into it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// Heights, byte 320 * y + x.  Every index is 16-bit, so the neighbours of
// the edge rows are ordinary bytes of the map: below the picture lies more
// noise, and above the top row, through the wrap, its last 320 bytes.
uint8_t* BumpMap = nullptr;
// Grey level for a vertical slope index r and a horizontal one c, byte
// 256 * r + c.
uint8_t* LightMap = nullptr;

// The height at a 16-bit offset: every offset names a byte of the map, so
// the neighbours beyond the picture's edges need no test.
uint8_t Height(int32_t q) { return BumpMap[static_cast<uint16_t>(q)]; }

// sin^4 over half a turn: 0 at both ends, 1 in the middle, and so small
// near the ends that the whole border of the table comes out black.
void MakeLightMap() {
  LightMap = static_cast<uint8_t*>(GetMem(65536));
  Real48 S[256];
  for (int i = 0; i <= 255; ++i) {
    const Extended s = Sin(Pi * i / 256);
    const Extended s2 = s * s;
    S[i] = s2 * s2;
  }
  for (int32_t r = 0; r <= 255; ++r)
    for (int32_t c = 0; c <= 255; ++c)
      LightMap[256 * r + c] = static_cast<uint8_t>(Round(62 * S[c] * S[r]));
}

void MakeBumpMap() {
  BumpMap = static_cast<uint8_t*>(GetMem(65536));
  std::memset(BumpMap, 0, 65536);
  const uint8_t* Font = GetRomFont(6);

  // Random heights 0..24 at positions that jump all over the 64 KB.
  uint16_t d = 0;
  for (int n = 0; n < 25000; ++n) {
    const uint16_t a = Random(256);
    const uint16_t b = Random(256);
    d = static_cast<uint16_t>(d + 256 * b + a);
    BumpMap[d] = static_cast<uint8_t>(Random(25));
  }

  // Each glyph pixel of the 8 x 16 font becomes a 4 x 2 block of height 50,
  // glyph rows 3 screen rows apart from row 40 down, characters 32 columns
  // apart; bit l, counted from the rightmost pixel, is drawn 4 l columns
  // left of its character's right edge.  The text covers rows 40..86,
  // columns 4..291.
  const char Text[] = "ZyvaTrove";
  for (int32_t n = 0; n < 9; ++n) {
    const uint8_t* Glyph = Font + 16 * static_cast<uint8_t>(Text[n]);
    for (int32_t k = 0; k <= 15; ++k) {
      for (int32_t l = 0; l <= 7; ++l) {
        if ((Glyph[k] & (1 << l)) == 0) continue;
        const int32_t Row = 40 + 3 * k;
        const int32_t Column = 32 * (n + 1) - 4 * l;
        const int32_t p = 320 * Row + Column;
        for (int32_t e = 0; e <= 3; ++e) {
          BumpMap[p + e] = 50;
          BumpMap[p + 320 + e] = 50;
        }
      }
    }
  }

  // Four smoothing passes in place: the left and upper neighbours already
  // hold this pass's values.  Offsets 64,001 and up are never smoothed.
  for (int pass = 0; pass < 4; ++pass) {
    for (int32_t k = 0; k <= 64000; ++k) {
      const int Sum =
          Height(k - 1) + Height(k + 1) + Height(k - 320) + Height(k + 320);
      BumpMap[k] = static_cast<uint8_t>(Sum / 4);
    }
  }
}

// Pixel (x - 1, y - 1) looks up the light table by the slope of the relief
// there, less its distance from the light (lx, ly): on flat ground the
// table's centre (128, 128) falls under the light.  A slope index outside
// 0..255 is held at the table's black border.
void RenderBump(int16_t lx, int16_t ly) {
  uint8_t* Out = Virt;
  for (int16_t y = 1; y <= 200; ++y) {
    for (int16_t x = 1; x <= 320; ++x) {
      const int32_t q = 320 * (y - 1) + x - 1;
      int c = Height(q + 1) - Height(q - 1) - (x - lx);
      int r = Height(q + 320) - Height(q - 320) - (y - ly);
      c = std::clamp(c, 0, 255);
      r = std::clamp(r, 0, 255);
      *Out++ = LightMap[256 * r + c];
    }
  }
}

void RunBumpMap() {
  // Set up.
  InitVGA();
  MakeLightMap();
  MakeBumpMap();
  // Grey levels; the light table gives 0..62, so entry 64 never shows.
  for (int i = 1; i <= 64; ++i) SetPal(i, i, i, i);

  int16_t LightX = 0;
  int16_t LightY = 0;
  int16_t StepX = 2;
  int16_t StepY = 1;

  // Each frame.
  do {
    ClearVirtual();
    RenderBump(static_cast<int16_t>(LightX + 128),
               static_cast<int16_t>(LightY + 128));
    LightX = static_cast<int16_t>(LightX + StepX);
    LightY = static_cast<int16_t>(LightY + StepY);
    if (LightX < 0 || LightX > 320) StepX = static_cast<int16_t>(-StepX);
    if (LightY < 0 || LightY > 200) StepY = static_cast<int16_t>(-StepY);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(BumpMap, 65536);
  FreeMem(LightMap, 65536);
  BumpMap = LightMap = nullptr;
  CloseVGA();
}

}  // namespace

void UnitBUMPMAP() {
  RegisterEffect("BUMPMAP", RunBumpMap, 1,
                 "BumpMapping - отображение карты неровностей"_866);
}
