// SCALING - rotation and zoom of a 256 x 256 picture.
//
// A texture tiled without end fills the screen, turning while it zooms in
// and out.  Screen to texture is an incremental walk in 8.8 fixed point
// along rows and columns; the 16-bit accumulators wrap at 256 texels by
// themselves, which is what tiles the texture.  The row step carries one
// extra texture row per screen row, so the picture shears and breathes as
// it turns instead of spinning rigidly.
//
// Try:
//   1. `z = 1256` -> `z = 256` and `ZoomStep = 10` -> `ZoomStep = 0`: one
//      texel a pixel and no zoom, one bowl fills the screen and only turns.
//   2. `V + A + 256` -> `V + A` (frame 31): without the extra row the walk
//      folds flat as the turn nears a diagonal, and the screen turns to
//      stripes (at frame 31 all of it).
//   3. `(128 - j) * (128 - j) / 120 + (128 - i) * (128 - i) / 120` ->
//      `(128 - j) * (128 - j) / 30 + (128 - i) * (128 - i) / 30`: a steeper
//      bowl that wraps many times, the tiles fill with rings of colour.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// 256 steps a turn, scaled by 256.
int16_t* SinTab = nullptr;
int16_t* CosTab = nullptr;
// 256 rows of 256 texels, byte 256 * row + column.
uint8_t* ZoomTex = nullptr;

void MakeTexture() {
  for (int i = 0; i <= 255; ++i) {
    SinTab[i] = static_cast<int16_t>(Round(256 * Sin(Pi * i / 128)));
    CosTab[i] = static_cast<int16_t>(Round(256 * Cos(Pi * i / 128)));
  }

  // Passed as bytes, kept as 6 bits: red climbs twice over the palette,
  // green falls twice, and entries 0 and 1 are black.
  for (int i = 0; i <= 255; ++i) SetPal(i, i / 2, 256 - i / 2, i / 10);

  // A bowl, 20 in the middle; near the corners it passes 255 and wraps, so
  // the tiles meet in a sharp jump of colour.
  for (int32_t i = 0; i <= 255; ++i)
    for (int32_t j = 0; j <= 255; ++j)
      ZoomTex[256 * j + i] = static_cast<uint8_t>(
          (128 - j) * (128 - j) / 120 + (128 - i) * (128 - i) / 120 + 20);
}

void RotoZoom(int16_t z, uint8_t a) {
  const int32_t s = SinTab[a];
  const int32_t c = CosTab[a];
  // Steps along a screen row, in 1/256 of a texel.
  const int32_t A = z * c / 256;
  const int32_t B = z * s / 256;
  // Only the low 16 bits of each shifted product count; the shift rounds a
  // negative product down, where a division would round it toward zero.
  uint16_t U =
      static_cast<uint16_t>(((A * 100) >> 8) + 256 * ((B * 160) >> 8));
  uint16_t V =
      static_cast<uint16_t>(((B * 100) >> 8) + 256 * ((A * 160) >> 8));
  uint8_t* Out = Virt;
  for (int y = 0; y < 200; ++y) {
    uint16_t u = U;
    uint16_t v = V;
    for (int x = 0; x < 320; ++x) {
      // The high byte of v is the texture row, the high byte of u the
      // column.
      *Out++ = ZoomTex[256 * (v / 256) + u / 256];
      u = static_cast<uint16_t>(u + A);
      v = static_cast<uint16_t>(v + B);
    }
    U = static_cast<uint16_t>(U + B);
    V = static_cast<uint16_t>(V + A + 256);
  }
}

void RunRotoZoom() {
  // Set up.  These blocks come before InitVGA and are freed after
  // CloseVGA.
  SinTab = static_cast<int16_t*>(GetMem(512));
  CosTab = static_cast<int16_t*>(GetMem(512));
  ZoomTex = static_cast<uint8_t*>(GetMem(65536));
  InitVGA();
  MakeTexture();

  int16_t z = 1256;
  int16_t ZoomStep = 10;
  uint8_t a = 1;
  int8_t AngleStep = 1;

  // Each frame.
  do {
    ClearVirtual();
    RotoZoom(z, a);
    z = static_cast<int16_t>(z + ZoomStep);
    if (z <= 100 || z >= 1500) ZoomStep = static_cast<int16_t>(-ZoomStep);
    a = static_cast<uint8_t>(a + AngleStep);
    if (Random(200) == 10) AngleStep = static_cast<int8_t>(-AngleStep);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  CloseVGA();
  FreeMem(ZoomTex, 65536);
  FreeMem(CosTab, 512);
  FreeMem(SinTab, 512);
  ZoomTex = nullptr;
  SinTab = CosTab = nullptr;
}

}  // namespace

void UnitSCALING() {
  RegisterEffect("SCALING", RunRotoZoom, 1,
                 "Вращение и zooming изображения 256x256. "
                 "С небольшим эффектом"_866);
}
