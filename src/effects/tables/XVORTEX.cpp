// XVORTEX - a whirlpool of red and green bands.
//
// The source picture is 200 horizontal stripes.  A table built once turns
// every screen point around the centre by an angle that grows steeply
// toward the middle, pi tan((200 - r) / 199) at distance r; each frame
// reads the picture one stripe further on, so the bands stream along the
// arms.
//
// Try:
//   1. `FrameOffset + 322` -> `FrameOffset - 322`: the bands stream the other
//      way along the arms.
//   2. `T * Pi / 2` -> `T * Pi / 6`: a third of the turn, a gentle swirl.
//   3. `Pi * i / 100` -> `Pi * i / 25`: each hump of the palette becomes
//      four, and four times as many bands run along the arms.
#include <cmath>
#include <cstdint>
#include <cstring>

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
    const int Hump = Round(63 * Sin(Pi * i / 100));
    SetPal(i, Hump, 0, 0);
    SetPal(i + 100, 0, Hump, 0);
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
      t = (Sqrt(static_cast<Extended>(d)) - 200) / -199;
      T = Sin(t) / Cos(t);
      Theta = T * Pi / 2;
      a = 2 * Theta;
      s = Sin(a);
      c = Cos(a);
      // The turned point as a texture row and column.  The rule adds the
      // screen's half width, 160, to the row and its half height, 100, to
      // the column, the other way round from the screen: the whirl's
      // middle reads texture row 160, column 100.
      const int32_t Row = Round(dy * c + dx * s + 160);
      const int32_t Column = Round(dx * c - dy * s + 100);
      // Nothing is clipped: a point turned off the picture just reads
      // elsewhere in the texture.
      const uint16_t v = static_cast<uint16_t>(320 * Row + Column);
      const int32_t i = 320 * y + x;
      TabHi[i] = static_cast<uint8_t>(v / 256);
      TabLo[i] = static_cast<uint8_t>(v % 256);
      Screen[i] = static_cast<uint8_t>(y);
    }
  }
}

// A pixel whose table value is 0 is left alone.
void ApplyTable(uint16_t FrameOffset) {
  for (int i = 0; i < 64000; ++i) {
    const uint16_t t = static_cast<uint16_t>(256 * TabHi[i] + TabLo[i]);
    if (t != 0) Virt[i] = Texture[static_cast<uint16_t>(t + FrameOffset)];
  }
}

void RunXVortex() {
  // Set up.
  InitVGA();
  Texture = static_cast<uint8_t*>(GetMem(65536));
  std::memset(Texture, 0, 65536);
  MakeStripeTexture(Texture);

  TabHi = static_cast<uint8_t*>(GetMem(64000));
  TabLo = static_cast<uint8_t*>(GetMem(64000));
  std::memset(TabHi, 0, 64000);
  std::memset(TabLo, 0, 64000);
  BuildVortexTable();

  // One texture row and two columns a frame.
  uint16_t FrameOffset = 0;

  // Each frame.
  do {
    ApplyTable(FrameOffset);
    FrameOffset = static_cast<uint16_t>(FrameOffset + 322);
    Flip();
  } while (!KeyPressed());

  // Leave.  CloseVGA frees the three blocks with everything else since
  // InitVGA.
  ReadKey();
  Texture = TabHi = TabLo = nullptr;
  CloseVGA();
}

}  // namespace

void UnitXVORTEX() {
  RegisterEffect("XVORTEX", RunXVortex, 5,
                 "Табличный эффект Vortex by Plim R Vostrak"_866);
}
