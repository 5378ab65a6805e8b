// BUMPMAP - bump mapping: a relief lit by a moving point light.
//
// The relief is a height map of random pits and bumps with a word embossed
// in large letters.  Each pixel's brightness is looked up in a light table
// made once, by the local slope of the relief offset by the pixel's
// distance from the light: the light spot slides over the surface, and the
// letters and the grain catch the light on one side.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DEMOVGA.h"

namespace {

// Heights, byte 320 * y + x.  Every index is 16-bit, so the neighbours of
// the edge rows are ordinary bytes of the map: below the picture lies more
// noise, and above the top row, through the wrap, its last 320 bytes.
uint8_t* BumpMap = nullptr;
// Grey level for a vertical slope index r and a horizontal one c, byte
// 256 * r + c.
uint8_t* LightMap = nullptr;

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
  // glyph rows 3 screen rows apart; bit 0, the rightmost pixel, comes
  // first.  The text covers rows 40..86, columns 4..291.
  const char Text[] = "ZyvaTrove";
  for (int32_t n = 1; n <= 9; ++n) {
    const uint8_t* Glyph = Font + 16 * static_cast<uint8_t>(Text[n - 1]);
    for (int32_t k = 0; k <= 15; ++k) {
      for (int32_t l = 0; l <= 7; ++l) {
        if ((Glyph[k] >> l & 1) == 0) continue;
        const int32_t p = 12800 + 960 * k + 32 * n - 4 * l;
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
    for (uint32_t n = 0; n <= 64000; ++n) {
      const uint16_t k = static_cast<uint16_t>(n);
      const uint16_t Sum = static_cast<uint16_t>(
          BumpMap[static_cast<uint16_t>(k - 1)] +
          BumpMap[static_cast<uint16_t>(k + 1)] +
          BumpMap[static_cast<uint16_t>(k - 320)] +
          BumpMap[static_cast<uint16_t>(k + 320)]);
      BumpMap[k] = static_cast<uint8_t>(Sum >> 2);
    }
  }
}

// The map with its wrap laid out flat: Bytes[320 + i] is BumpMap[i mod
// 65,536] for i = -320 .. 65,535.  A pixel's neighbours, up and left at
// the top row included, are then plain steps from its own byte.
struct TFlatMap {
  std::vector<uint8_t> Bytes = std::vector<uint8_t>(320 + 65536);
  const uint8_t* At(uint32_t q) const { return Bytes.data() + 320 + q; }
};

void Flatten(TFlatMap& F, const uint8_t* Map) {
  for (int32_t i = -320; i < 65536; ++i)
    F.Bytes[320 + i] = Map[static_cast<uint16_t>(i)];
}

// Pixel (X, Y), at map offset q = 320 * Y + X (modulo 65,536), shows
// LightMap[256 * r + c] with
//   c = BumpMap[q + 1] - BumpMap[q - 1] - (X + 1 - lx),
//   r = BumpMap[q + 320] - BumpMap[q - 320] - (Y + 1 - ly),
// each a 16-bit value clamped to 0..255.  A row first forms all its 320
// table offsets in one plain pass (many to a vector register), then reads
// the table.
void RenderBump(const TFlatMap& F, int16_t lx, int16_t ly) {
  const uint8_t* Light = LightMap;
  uint8_t* Out = Virt;
  uint16_t Index[320];
  for (int16_t y = 1; y <= 200; ++y) {
    const uint8_t* Row = F.At(320 * (y - 1));
    const int16_t Dy = static_cast<int16_t>(y - ly);
    for (int16_t X = 0; X < 320; ++X) {
      const int16_t Dx = static_cast<int16_t>(X + 1 - lx);
      int16_t c = static_cast<int16_t>(Row[X + 1] - Row[X - 1] - Dx);
      int16_t r = static_cast<int16_t>(Row[X + 320] - Row[X - 320] - Dy);
      c = std::clamp<int16_t>(c, 0, 255);
      r = std::clamp<int16_t>(r, 0, 255);
      Index[X] = static_cast<uint16_t>(256 * r + c);
    }
#pragma GCC unroll 8
    for (int X = 0; X < 320; ++X) Out[X] = Light[Index[X]];
    Out += 320;
  }
}

void RunBumpMap() {
  InitVGA();
  LightMap = static_cast<uint8_t*>(GetMem(65536));

  // sin^4 over half a turn: 0 at both ends, 1 in the middle, and so small
  // near the ends that the whole border of the table comes out black.
  Real48 S[256];
  for (int i = 0; i <= 255; ++i) {
    const long double s = std::sin(Pi * i / 256);
    const long double s2 = s * s;
    S[i] = s2 * s2;
  }
  for (int32_t r = 0; r <= 255; ++r)
    for (int32_t c = 0; c <= 255; ++c)
      LightMap[256 * r + c] = static_cast<uint8_t>(Round(62 * S[c] * S[r]));

  MakeBumpMap();

  // Grey levels; the light table gives 0..62, so entry 64 never shows.
  for (int i = 1; i <= 64; ++i) SetPal(i, i, i, i);

  // Outside the emulated heap, which holds the map.
  TFlatMap Flat;
  Flatten(Flat, BumpMap);

  int16_t LightX = 0;
  int16_t LightY = 0;
  int16_t StepX = 2;
  int16_t StepY = 1;
  do {
    ClearVirtual();
    RenderBump(Flat, static_cast<int16_t>(LightX + 128),
               static_cast<int16_t>(LightY + 128));
    LightX = static_cast<int16_t>(LightX + StepX);
    LightY = static_cast<int16_t>(LightY + StepY);
    if (LightX < 0 || LightX > 320) StepX = static_cast<int16_t>(-StepX);
    if (LightY < 0 || LightY > 200) StepY = static_cast<int16_t>(-StepY);
    Flip();
  } while (!KeyPressed());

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
