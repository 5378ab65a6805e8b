// XCIR - the screen twisted into the centre.
//
// A table built once gives every screen pixel its place in a 64 KB cloud
// texture, in polar form: texture columns run around the centre, texture rows
// outward.  Each frame adds 321 to every entry, one row and one column of the
// 320-wide texture, so the clouds stream in a spiral toward the centre.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DEMOVGA.h"

namespace {

// One turn in 2,500 steps, scaled by 1024; element u is entry u - 1.
constexpr uint16_t Steps = 2500;
int16_t* SinTab = nullptr;
int16_t* CosTab = nullptr;
// Read 320 bytes wide; a 16-bit offset wraps around it by itself.
uint8_t* Texture = nullptr;
// TabHi * 256 + TabLo is the texture offset of a screen pixel; 0 marks a
// pixel no ring reaches, which is never written and stays black.
uint8_t* TabHi = nullptr;
uint8_t* TabLo = nullptr;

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
  // Eight in-place passes spread each speckle into a soft cloud; the terms at
  // j - 321 and j - 2 already hold this pass's values.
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

// TabHi and TabLo are one 16-bit table split into byte planes; the frame
// loop reads it merged, so each pixel costs one load for its offset.  The
// pixels whose entry is 0 are few and never change, so the merged table is
// walked as the runs of entries between them, with no test per pixel.
struct TRun {
  uint32_t Start;
  uint32_t End;
};
struct TMergedTable {
  std::vector<uint16_t> Tab;
  std::vector<TRun> Runs;
};

void MergeTable(TMergedTable& M) {
  M.Tab.resize(64000);
  for (uint32_t i = 0; i < 64000; ++i)
    M.Tab[i] = static_cast<uint16_t>(TabHi[i] << 8 | TabLo[i]);
  for (uint32_t i = 0; i < 64000;) {
    while (i < 64000 && M.Tab[i] == 0) ++i;
    if (i == 64000) break;
    const uint32_t Start = i;
    while (i < 64000 && M.Tab[i] != 0) ++i;
    M.Runs.push_back({Start, i});
  }
}

void ApplyTable(const TMergedTable& M, uint16_t FrameOffset) {
  const uint16_t* Tab = M.Tab.data();
  const uint8_t* Tex = Texture;
  uint8_t* Out = Virt;
  for (const TRun& R : M.Runs) {
    // A copy of the end: a store through Out could otherwise be taken to
    // change the run, and the end would be reloaded every pixel.
    const uint32_t End = R.End;
#pragma GCC unroll 8
    for (uint32_t i = R.Start; i < End; ++i)
      Out[i] = Tex[static_cast<uint16_t>(Tab[i] + FrameOffset)];
  }
}

void RunXCir() {
  InitVGA();
  const HeapMark Mark = MarkHeap();

  SinTab = static_cast<int16_t*>(GetMem(Steps * sizeof(int16_t)));
  CosTab = static_cast<int16_t*>(GetMem(Steps * sizeof(int16_t)));
  for (uint16_t u = 1; u <= Steps; ++u) {
    const long double Angle = static_cast<long double>(2 * u) * Pi / Steps;
    SinTab[u - 1] = static_cast<int16_t>(Round(1024 * std::sin(Angle)));
    CosTab[u - 1] = static_cast<int16_t>(Round(1024 * std::cos(Angle)));
  }

  Texture = static_cast<uint8_t*>(GetMem(65536));
  std::memset(Texture, 0, 65536);
  MakeTexture();

  for (int u = 1; u <= 255; ++u) {
    SetPal(u, Round(std::fabs(33 * std::cos(Pi * u / 66))),
           Round(std::fabs(33 * std::sin(Pi * u / 18))),
           Round(std::fabs(33 * std::sin(Pi * u / 16))));
  }

  TabHi = static_cast<uint8_t*>(GetMem(64000));
  TabLo = static_cast<uint8_t*>(GetMem(64000));
  std::memset(TabHi, 0, 64000);
  std::memset(TabLo, 0, 64000);

  // Ring after ring from the centre out, drawn straight on the screen in the
  // colour of its radius.  The horizontal radius is 3 wider than the vertical
  // one; later points overwrite earlier ones, so outer rings win.
  uint8_t* Screen = VgaSeg();
  for (uint16_t v = 1; v <= 200; ++v) {
    for (uint16_t u = 1; u <= Steps; ++u) {
      const uint16_t t =
          static_cast<uint16_t>(320 * u / Steps + 320 * (v / 3));
      const int32_t x = (v + 3) * int32_t{SinTab[u - 1]} / 1024 + 160;
      const int32_t y = v * int32_t{CosTab[u - 1]} / 1024 + 100;
      if (x < 0 || x > 319 || y < 0 || y > 199) continue;
      const uint16_t i = static_cast<uint16_t>(320 * y + x);
      TabHi[i] = static_cast<uint8_t>(t >> 8);
      TabLo[i] = static_cast<uint8_t>(t & 0xFF);
      Screen[i] = static_cast<uint8_t>(v);
    }
  }

  // The merged copy lives outside the emulated heap, which holds the planes.
  TMergedTable Merged;
  MergeTable(Merged);

  uint16_t FrameOffset = 0;
  do {
    ApplyTable(Merged, FrameOffset);
    FrameOffset = static_cast<uint16_t>(FrameOffset + 321);
    Flip();
  } while (!KeyPressed());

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
