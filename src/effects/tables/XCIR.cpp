// XCIR - the screen twisted into the centre.
//
// A table built once gives every screen pixel its place in a 64 KB cloud
// texture, in polar form: texture columns run around the centre, texture
// rows outward.  Each frame adds 321 to every entry, one row and one column
// of the 320-wide texture, so the clouds stream in a spiral toward the
// centre.
//
// Try:
//   1. `FrameOffset + 321` -> `FrameOffset - 321`: the clouds stream outward.
//   2. `FrameOffset + 321` -> `FrameOffset + 1`: no flow inward, the clouds
//      only turn around the centre.
//   3. `320 * (v / 3)` -> `320 * v`: a texture row a ring in place of three,
//      the clouds thin into narrow rings that rush inward.
//   4. `pass < 8` -> `pass < 2`: two blur passes, grainy clouds.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// One turn in 2,500 steps, sine and cosine times 1,024.
constexpr uint16_t Steps = 2500;
int16_t* SinTab = nullptr;
int16_t* CosTab = nullptr;
// Read 320 bytes wide; a 16-bit offset wraps around it by itself.
uint8_t* Texture = nullptr;
// TabHi * 256 + TabLo is the texture offset of a screen pixel; 0 marks a
// pixel no ring reaches, which is never written and stays black.
uint8_t* TabHi = nullptr;
uint8_t* TabLo = nullptr;

void MakePalette() {
  for (int u = 1; u <= 255; ++u) {
    SetPal(u, Round(Fabs(33 * Cos(Pi * u / 66))),
           Round(Fabs(33 * Sin(Pi * u / 18))),
           Round(Fabs(33 * Sin(Pi * u / 16))));
  }
}

void MakeTexture() {
  SetPal(0, 0, 0, 0);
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

// Ring after ring from the centre out, drawn straight on the screen in
// the colour of its radius.  The texture column follows the angle, the row
// is a third of the radius; the horizontal radius is 3 wider than the
// vertical one.  Later points overwrite earlier ones, so outer rings win.
void BuildRingTable() {
  uint8_t* Screen = VgaSeg();
  for (uint16_t v = 1; v <= 200; ++v) {
    for (uint16_t u = 1; u <= Steps; ++u) {
      const uint16_t t =
          static_cast<uint16_t>(320 * u / Steps + 320 * (v / 3));
      const int32_t x = (v + 3) * int32_t{SinTab[u % Steps]} / 1024 + 160;
      const int32_t y = v * int32_t{CosTab[u % Steps]} / 1024 + 100;
      if (x < 0 || x > 319 || y < 0 || y > 199) continue;
      const uint16_t i = static_cast<uint16_t>(320 * y + x);
      TabHi[i] = static_cast<uint8_t>(t / 256);
      TabLo[i] = static_cast<uint8_t>(t % 256);
      Screen[i] = static_cast<uint8_t>(v);
    }
  }
}

// Pixels whose entry is 0 keep what they show.
void ApplyTable(uint16_t FrameOffset) {
  for (int i = 0; i < 64000; ++i) {
    const uint16_t t = static_cast<uint16_t>(256 * TabHi[i] + TabLo[i]);
    if (t != 0) Virt[i] = Texture[static_cast<uint16_t>(t + FrameOffset)];
  }
}

void RunXCir() {
  // Set up.
  InitVGA();
  const HeapMark Mark = MarkHeap();

  SinTab = static_cast<int16_t*>(GetMem(Steps * sizeof(int16_t)));
  CosTab = static_cast<int16_t*>(GetMem(Steps * sizeof(int16_t)));
  // Step u (1 .. Steps) of the turn at entry u % Steps: the last step, the
  // whole turn, lands at entry 0, where the turn starts.
  for (uint16_t u = 1; u <= Steps; ++u) {
    const Extended Angle = static_cast<Extended>(2 * u) * Pi / Steps;
    SinTab[u % Steps] = static_cast<int16_t>(Round(1024 * Sin(Angle)));
    CosTab[u % Steps] = static_cast<int16_t>(Round(1024 * Cos(Angle)));
  }

  Texture = static_cast<uint8_t*>(GetMem(65536));
  std::memset(Texture, 0, 65536);
  MakeTexture();
  MakePalette();

  TabHi = static_cast<uint8_t*>(GetMem(64000));
  TabLo = static_cast<uint8_t*>(GetMem(64000));
  std::memset(TabHi, 0, 64000);
  std::memset(TabLo, 0, 64000);
  BuildRingTable();

  uint16_t FrameOffset = 0;

  // Each frame.
  do {
    ApplyTable(FrameOffset);
    FrameOffset = static_cast<uint16_t>(FrameOffset + 321);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  ReleaseHeap(Mark);
  SinTab = CosTab = nullptr;
  Texture = TabHi = TabLo = nullptr;
  CloseVGA();
}

}  // namespace

void UnitXCIR() {
  RegisterEffect("XCIR", RunXCir, 5, "Эффект скрутки экрана в центр"_866);
}
