// SCALING - rotation and zoom of a 256 x 256 picture.
//
// A texture tiled without end fills the screen, turning while it zooms in
// and out.  Screen to texture is an incremental walk in 8.8 fixed point
// along rows and columns; the 16-bit accumulators wrap at 256 texels by
// themselves, which is what tiles the texture.  The row step carries one
// extra texture row per screen row, so the picture shears and breathes as
// it turns instead of spinning rigidly.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// 256 steps a turn, scaled by 256.
int16_t* SinTab = nullptr;
int16_t* CosTab = nullptr;
// 256 rows of 256 texels, byte 256 * row + column.
uint8_t* ZoomTex = nullptr;

void RotoZoom(int16_t z, uint8_t a) {
  const int32_t s = SinTab[a];
  const int32_t c = CosTab[a];
  // Steps along a screen row, in 1/256 of a texel.
  const int32_t A = z * c / 256;
  const int32_t B = z * s / 256;
  // Only the low 16 bits of each shifted product count.
  uint16_t U =
      static_cast<uint16_t>(((A * 100) >> 8) + 256 * ((B * 160) >> 8));
  uint16_t V =
      static_cast<uint16_t>(((B * 100) >> 8) + 256 * ((A * 160) >> 8));
  // Pixel x of a row reads texel (v >> 8, u >> 8) with u = U + A * x and
  // v = V + B * x (modulo 65,536), which is the walk u += A, v += B.  The
  // runs A * x and B * x are the same for every row, so they are formed
  // once; then a row forms all its 320 texel offsets in one plain pass of
  // 16-bit sums (many to a vector register) before it reads the texels.
  uint16_t RunA[320];
  uint16_t RunB[320];
  for (int32_t x = 0; x < 320; ++x) {
    RunA[x] = static_cast<uint16_t>(A * x);
    RunB[x] = static_cast<uint16_t>(B * x);
  }
  const uint8_t* Tex = ZoomTex;
  uint8_t* Out = Virt;
  uint16_t Texel[320];
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint16_t u = static_cast<uint16_t>(U + RunA[x]);
      const uint16_t v = static_cast<uint16_t>(V + RunB[x]);
      // The high byte of v is the texture row, the high byte of u the
      // column.
      Texel[x] = static_cast<uint16_t>((v & 0xFF00) | (u >> 8));
    }
#pragma GCC unroll 8
    for (int x = 0; x < 320; ++x) Out[x] = Tex[Texel[x]];
    Out += 320;
    U = static_cast<uint16_t>(U + B);
    V = static_cast<uint16_t>(V + A + 256);
  }
}

void RunRotoZoom() {
  // These blocks come before InitVGA and are freed after CloseVGA.
  SinTab = static_cast<int16_t*>(GetMem(512));
  CosTab = static_cast<int16_t*>(GetMem(512));
  ZoomTex = static_cast<uint8_t*>(GetMem(65536));
  InitVGA();

  for (int i = 0; i <= 255; ++i) {
    SinTab[i] = static_cast<int16_t>(Round(256 * std::sin(Pi * i / 128)));
    CosTab[i] = static_cast<int16_t>(Round(256 * std::cos(Pi * i / 128)));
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

  int16_t z = 1256;
  int16_t ZoomStep = 10;
  uint8_t a = 1;
  int8_t AngleStep = 1;
  // RotoZoom writes every byte of the picture and nothing writes the 800
  // bytes below it, so a ClearVirtual before each frame would change
  // nothing: InitVGA's one clear stands for them all.
  do {
    RotoZoom(z, a);
    z = static_cast<int16_t>(z + ZoomStep);
    if (z <= 100 || z >= 1500) ZoomStep = static_cast<int16_t>(-ZoomStep);
    a = static_cast<uint8_t>(a + AngleStep);
    if (Random(200) == 10) AngleStep = static_cast<int8_t>(-AngleStep);
    Flip();
  } while (!KeyPressed());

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
