// GLASS - a magnifying lens over a computed picture.
//
// A round glass glides diagonally over the picture and bounces off an inner
// frame.  The 80 x 80 square of the picture around its centre is redrawn
// within about 65 x 61 pixels: magnified in the middle, squeezed towards the
// rim.  The glass itself is a table made once: for every pixel it covers,
// the picture pixel (relative to the centre) that shows there.
//
// Try:
//   1. `y * y / 140 + x * x * y / 180` -> `(x / 10 + y / 10) % 2 * 40 + 100`:
//      on a chessboard the glass shows plainly, big squares in the middle
//      bent into a ring at the rim.
//   2. `Round(2500 *` -> `Round(1500 *`: the factor stays below 2170, so the
//      glass shrinks what lies beneath it (best seen with item 1 made too).
//   3. `d * Pi / 160` -> `d * Pi / 80`: the factor turns negative towards the
//      rim, which mirrors and scatters the picture into a star.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// Entries 0 .. LensCount - 1 of both tables: the offset row * 320 +
// column, relative to the glass centre, of a screen pixel of the glass
// (LensDst) and of the picture pixel shown there (LensSrc).  Room for 3,200
// entries.
constexpr uint32_t LensTabSize = 6400;
int16_t* LensSrc = nullptr;
int16_t* LensDst = nullptr;
uint16_t LensCount = 0;

constexpr uint32_t LensPicSize = 64000;
uint8_t* LensPic = nullptr;

// The glass centre on the screen, column and row.
int16_t LensX = 0;
int16_t LensY = 0;

void MakeLens() {
  // Indexed [u + 40][v + 40] by a target column u and row v; 0 is empty.
  int16_t LensGrid[81][81] = {};
  LensSrc = static_cast<int16_t*>(GetMem(LensTabSize));
  LensDst = static_cast<int16_t*>(GetMem(LensTabSize));
  LensCount = 0;

  // Every picture pixel of the square is sent to the cell it is seen in;
  // the factor f falls from 2500 at the centre to about 1091 in the
  // corners, so the middle is spread out and the rim pressed together.
  for (int32_t y = -40; y <= 39; ++y) {
    for (int32_t x = -40; x <= 39; ++x) {
      const int32_t d = Round(Sqrt(static_cast<Extended>(x * x) +
                                        static_cast<Extended>(y * y)));
      const int32_t f = Round(2500 * Sin(d * Pi / 160 + Pi / 2));
      const int32_t u = x * f / 2170;
      const int32_t v = y * f / 2300;
      // The first pixel to land on a cell keeps it.  The centre pixel
      // stores 0 and so leaves its cell empty.
      int16_t& Cell = LensGrid[u + 40][v + 40];
      if (Cell == 0) Cell = static_cast<int16_t>(y * 320 + x);
    }
  }

  // Row by row over the glass; a cell no pixel reached shows the picture
  // unmoved, so it needs no entry.
  for (int32_t v = -40; v <= 39; ++v) {
    for (int32_t u = -40; u <= 39; ++u) {
      const int16_t Cell = LensGrid[u + 40][v + 40];
      if (Cell == 0) continue;
      LensDst[LensCount] = static_cast<int16_t>(v * 320 + u);
      LensSrc[LensCount] = Cell;
      ++LensCount;
    }
  }
}

void MakePicture() {
  LensPic = static_cast<uint8_t*>(GetMem(LensPicSize));
  // Passed as bytes; the DAC keeps 6 bits, so red and green fall as a
  // sawtooth of period 64 (entry 0 black) while blue climbs slowly.
  for (int i = 0; i <= 255; ++i) SetPal(i, 128 - i, 64 - i, i / 5);
  for (int32_t x = 0; x <= 319; ++x)
    for (int32_t y = 0; y <= 199; ++y)
      LensPic[320 * y + x] =
          static_cast<uint8_t>(y * y / 140 + x * x * y / 180);
}

// Offsets are 16-bit: 320 * LensY passes 32,767, and the sums wrap back
// into the picture.
void DrawLens() {
  const uint16_t c = static_cast<uint16_t>(LensY * 320 + LensX);
  for (uint16_t n = 0; n < LensCount; ++n) {
    const uint16_t To = static_cast<uint16_t>(c + LensDst[n]);
    const uint16_t From = static_cast<uint16_t>(c + LensSrc[n]);
    Virt[To] = LensPic[From];
  }
}

void RunLens() {
  // Set up.
  InitVGA();
  MakeLens();
  MakePicture();
  LensX = 100;
  LensY = 100;
  int16_t StepX = 1;
  int16_t StepY = 1;

  // Each frame.
  do {
    ClearVirtual();
    std::memcpy(Virt, LensPic, LensPicSize);
    DrawLens();
    LensX = static_cast<int16_t>(LensX + StepX);
    LensY = static_cast<int16_t>(LensY + StepY);
    // The square read around the centre is -40..39: these bounds keep it
    // inside the picture.
    if (LensX <= 40 || LensX >= 280) StepX = static_cast<int16_t>(-StepX);
    if (LensY <= 40 || LensY >= 160) StepY = static_cast<int16_t>(-StepY);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(LensPic, LensPicSize);
  FreeMem(LensDst, LensTabSize);
  FreeMem(LensSrc, LensTabSize);
  LensPic = nullptr;
  LensSrc = LensDst = nullptr;
  CloseVGA();
}

}  // namespace

void UnitGLASS() {
  RegisterEffect("GLASS", RunLens, 1,
                 "Алгоритм линзы. Идея и формула by Torve Hamsund"_866);
}
