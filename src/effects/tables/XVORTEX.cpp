// XVORTEX - a whirlpool of red and green bands.
//
// The source picture is 200 horizontal stripes.  A table built once turns
// every screen point around the centre by an angle that grows steeply
// toward the middle, pi tan((200 - r) / 199) at distance r; each frame reads
// the picture one stripe further on, so the bands stream along the arms.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DEMOVGA.h"

namespace {

// Byte 320 y + x holds y + 1: 200 stripes of a 320-wide picture, values
// 1..200; from 64,000 on it is 0.
uint8_t* Texture = nullptr;
// TabHi * 256 + TabLo is the texture offset a pixel shows before the
// frame's shift; 0 marks a pixel that is never written.
uint8_t* TabHi = nullptr;
uint8_t* TabLo = nullptr;

void MakeStripeTexture(uint8_t* Texture) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      Texture[320 * y + x] = static_cast<uint8_t>(y + 1);
  // A red hump in 1..100 and the same hump in green in 101..200.
  for (int i = 1; i <= 100; ++i) {
    SetPal(i, Round(63 * std::sin(Pi * i / 100)), 0, 0);
    SetPal(i + 100, 0, Round(63 * std::sin(Pi * i / 100)), 0);
  }
}

void BuildVortexTable() {
  // The rows take their stripe colours on the screen one after another while
  // the table is built.
  uint8_t* Screen = VgaSeg();
  Real48 t, T, Theta, a, s, c;
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      const int32_t dx = x - 160;
      const int32_t dy = y - 100;
      const int32_t d = dy * dy + dx * dx;
      // Each step is stored in a 6-byte real, rounded as it is stored.
      t = (std::sqrt(static_cast<long double>(d)) - 200) / -199;
      T = std::sin(t) / std::cos(t);
      Theta = T * Pi / 2;
      a = 2 * Theta;
      s = std::sin(a);
      c = std::cos(a);
      // The first term is the row, so 160 goes to it and 100 to the column.
      const int32_t A = Round(dy * c + dx * s + 160);
      const int32_t B = Round(dx * c - dy * s + 100);
      // Nothing is clipped: a point turned off the picture just reads
      // elsewhere in the texture.
      const uint16_t v = static_cast<uint16_t>(320 * A + B);
      const int32_t i = 320 * y + x;
      TabHi[i] = static_cast<uint8_t>(v >> 8);
      TabLo[i] = static_cast<uint8_t>(v & 0xFF);
      Screen[i] = static_cast<uint8_t>(y);
    }
  }
}

// The rule of a frame: every pixel i whose table value t is not 0 shows
// Texture[t + FrameOffset] (16-bit sum); a pixel with t = 0 is left alone.
//
// The frame loop reads TabHi and TabLo merged, one load per pixel for its
// offset.  The pixels whose value is 0 are few and never change, so the
// merged table is walked as the runs of pixels between them, with no test
// per pixel.  The texture never changes either, so the loop reads a copy of
// it laid out twice over: t + FrameOffset, up to 131,070, then lands on the
// byte that the 16-bit sum names, with no wrap to form.
struct TRun {
  uint32_t Start;
  uint32_t End;
};
struct TMergedTable {
  std::vector<uint16_t> Tab;
  std::vector<TRun> Runs;
  std::vector<uint8_t> Twice;
};

void MergeTable(TMergedTable& M) {
  M.Twice.resize(2 * 65536);
  for (uint32_t k = 0; k < 2 * 65536; ++k) M.Twice[k] = Texture[k % 65536];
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
  const uint8_t* Tex = M.Twice.data() + FrameOffset;
  uint8_t* Out = Virt;
  for (const TRun& R : M.Runs) {
    // A copy of the end: a store through Out could otherwise be taken to
    // change the run, and the end would be reloaded every pixel.
    const uint32_t End = R.End;
#pragma GCC unroll 8
    for (uint32_t i = R.Start; i < End; ++i) Out[i] = Tex[Tab[i]];
  }
}

void RunXVortex() {
  InitVGA();
  Texture = static_cast<uint8_t*>(GetMem(65536));
  std::memset(Texture, 0, 65536);
  MakeStripeTexture(Texture);

  TabHi = static_cast<uint8_t*>(GetMem(64000));
  TabLo = static_cast<uint8_t*>(GetMem(64000));
  std::memset(TabHi, 0, 64000);
  std::memset(TabLo, 0, 64000);
  BuildVortexTable();
  // The merged copy lives outside the emulated heap, which holds the planes.
  TMergedTable Merged;
  MergeTable(Merged);

  // One texture row and two columns a frame.
  uint16_t FrameOffset = 0;
  do {
    ApplyTable(Merged, FrameOffset);
    FrameOffset = static_cast<uint16_t>(FrameOffset + 322);
    Flip();
  } while (!KeyPressed());

  // CloseVGA frees the three blocks with everything else since InitVGA.
  ReadKey();
  Texture = TabHi = TabLo = nullptr;
  CloseVGA();
}

}  // namespace

void UnitXVORTEX() {
  RegisterEffect("XVORTEX", RunXVortex, 5,
                 "Табличный эффект Vortex by Plim R Vostrak"_866);
}
