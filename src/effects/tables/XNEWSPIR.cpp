// XNEWSPIR - a table effect whose picture changes as it is shown.
//
// A table built once gives every screen position its place in a 64 KB
// cloud texture: a transposed, slightly enlarged view, filled in by rays
// swept around the centre.  Every pixel drawn increments the texture byte
// it read and writes it back one place earlier, so the clouds brighten,
// cycle through the palette and smear along themselves while the view
// slides on.
//
// Try:
//   1. `Texture[q] + 1` -> `Texture[q] + 3`: the colours cycle three times as
//      fast, and the clouds set into large flat areas with hard edges.
//   2. `q - 1)] = c` -> `q + 1)] = c`: the write lands on a byte still to be
//      read, and the picture hangs in vertical curtains.
//   3. `Extended(y) / 1.1L` -> `Extended(y) / 2.0L` and `Extended(x) / 1.1L`
//      -> `Extended(x) / 2.0L`: a view enlarged twice, the screen shows
//      little more than one soft colour.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// One turn in 3,000 steps, scaled by 1000; entry 3000 equals entry 0.
int32_t SinTab[3001];
int32_t CosTab[3001];
// TabHi * 256 + TabLo is the texture offset of screen position 320 y + x;
// a position no ray reaches keeps 0, an ordinary offset here.
uint8_t* TabLo = nullptr;
uint8_t* TabHi = nullptr;
// Read 320 bytes a row; a 16-bit offset wraps around it by itself.
uint8_t* Texture = nullptr;

// The DAC keeps the low 6 bits: green 256 - i div 2 shows as -(i div 2)
// modulo 64, and blue 64 - i div 10 wraps to 0 at i = 0..9.
void MakePalette() {
  for (int i = 0; i < 256; ++i)
    SetPal(i, i / 2, (256 - i / 2) % 256, 64 - i / 10);
}

void MakeTexture() {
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
      const uint16_t sum = static_cast<uint16_t>(
          Texture[static_cast<uint16_t>(j - 321)] +
          Texture[static_cast<uint16_t>(j + 320)] + Texture[j] +
          Texture[static_cast<uint16_t>(j - 2)]);
      Texture[j] = static_cast<uint8_t>(sum / 4);
    }
  }
}

// The value a position gets depends on the position alone: the screen row
// picks the texture column and the screen column the texture row, both
// scaled down by 1.1.  The rays only decide which positions get one.
void MapSpoke(int a) {
  for (int32_t r = 0; r <= 201; ++r) {
    const int32_t x = r * SinTab[a] / 1000 + 160;
    const int32_t y = r * CosTab[a] / 1000 + 100;
    // Row 200, just below the screen, gets entries too.
    if (x < 0 || x > 319 || y < 0 || y > 200) continue;
    const int32_t sx = Round(Extended(y) / 1.1L) + 160;
    const int32_t sy = Round(Extended(x) / 1.1L) + 100;
    const uint16_t v = static_cast<uint16_t>(320 * sy + sx);
    const uint16_t i = static_cast<uint16_t>(320 * y + x);
    TabLo[i] = static_cast<uint8_t>(v % 256);
    TabHi[i] = static_cast<uint8_t>(v / 256);
  }
}

// Each step writes the byte just before the one it read, and a later
// position that reads that byte sees the new value, so the order of the
// positions matters.  Positions from 64,000 on lie below the screen and
// only change the texture.
void ApplyTable(uint16_t Offset) {
  for (int i = 0; i < 65536; ++i) {
    const uint16_t t = static_cast<uint16_t>(256 * TabHi[i] + TabLo[i]);
    const uint16_t q = static_cast<uint16_t>(t + Offset);
    const uint8_t c = static_cast<uint8_t>(Texture[q] + 1);
    Texture[static_cast<uint16_t>(q - 1)] = c;
    if (i < 64000) Virt[i] = c;
  }
}

void RunXNewSpir() {
  // Set up.
  InitVGA();
  for (int a = 0; a <= 3000; ++a) {
    const Extended Angle = static_cast<Extended>(2 * a) * Pi / 3000;
    SinTab[a] = Round(1000 * Sin(Angle));
    CosTab[a] = Round(1000 * Cos(Angle));
  }

  TabLo = static_cast<uint8_t*>(GetMem(65536));
  TabHi = static_cast<uint8_t*>(GetMem(65536));
  Texture = static_cast<uint8_t*>(GetMem(65536));
  std::memset(TabLo, 0, 65536);
  std::memset(TabHi, 0, 65536);
  std::memset(Texture, 0, 65536);
  MakeTexture();

  MakePalette();
  for (int a = 0; a <= 3000; ++a) MapSpoke(a);

  uint16_t Offset = 0;

  // Each frame.
  do {
    ApplyTable(Offset);
    Offset = static_cast<uint16_t>(Offset + 316);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(Texture, 65536);
  FreeMem(TabHi, 65536);
  FreeMem(TabLo, 65536);
  Texture = TabHi = TabLo = nullptr;
  CloseVGA();
}

}  // namespace

void UnitXNEWSPIR() {
  RegisterEffect("XNEWSPIR", RunXNewSpir, 5,
                 "Эффект на таблице перехода с изменениями картинки"_866);
}
