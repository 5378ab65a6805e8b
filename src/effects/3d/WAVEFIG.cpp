// WAVEFIG: a writhing figure with unequal angles of turn.
//
// A tall figure of square section writhes in the middle of the screen.
// Each of its 200 rows is the same square, turned about the vertical axis
// by its own angle; the angles follow a sine wave that travels along the
// figure from frame to frame, and the width swells to the middle row and
// shrinks again.  Of each row's square the two sides next to its front
// corner are drawn, each as a run from its own band of a smooth noise
// texture.  All of it is integer work on tables.
//
// Try:
//   1. `k * Pi / 212` -> `k * Pi / 53`: a wave four times as short, and the
//      figure ripples in tight twists from top to bottom.
//   2. `(WavePhase + 3)` -> `(WavePhase + 12)`: the wave runs along the
//      figure four times as fast.
//   3. `J < 100 ? J : 200 - J` -> `100`: a column of one width, its sides
//      bulging and narrowing as the rows turn.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "DEMOVGA.h"

namespace {

// 1,024 sin and cos of k 256ths of a turn.
int32_t SinTab[256];
int32_t CosTab[256];
// The turn of a row: 128 sin(k pi / 212) + 128 in 256ths, kept as a byte,
// so that where the sine's top rounds to 256 it reads 0, the same angle.
uint8_t TwistTab[1024];
// Side k runs from corner k to corner k + 1 (side 3 back to corner 0).
const int16_t SquareCorners[4][2] = {
    {-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
// Screen row J (1 .. 200) at RingTab[J - 1]: the X of its four corners,
// offsets from the axis, then their Z, the depth that picks the front
// corner.
struct TRing {
  int16_t X[4];
  int16_t Z[4];
};
constexpr uint32_t RingSize = 3200;
TRing* RingTab = nullptr;
// Laid out like the screen.  The block is a whole 64 KB of zeros, so the
// smoothing's wrapped reads before offset 0, and everything past the
// picture's 64,000 bytes, read 0.
constexpr uint32_t WaveTexSize = 65000;
uint8_t* WaveTex = nullptr;
uint16_t WavePhase = 0;

void MakeTables() {
  for (int k = 0; k < 256; ++k) {
    SinTab[k] = Round(1024 * Sin(k * Pi / 128));
    CosTab[k] = Round(1024 * Cos(k * Pi / 128));
  }
  for (int k = 0; k < 1024; ++k) {
    const int32_t Turn = Round(128 * Sin(k * Pi / 212) + 128);
    TwistTab[k] = static_cast<uint8_t>(Turn);
  }
}

void MakeWaveTex() {
  WaveTex = static_cast<uint8_t*>(GetMemSpan(WaveTexSize, 65536));
  std::memset(WaveTex, 0, 65536);
  for (int n = 0; n < 10001; ++n) {
    const uint8_t V = static_cast<uint8_t>(Random(255));
    WaveTex[Random(64000)] = V;
  }
  // Seven passes in place over the upper-left, lower, right and left
  // neighbours; the left and upper-left ones are already this pass's.
  for (int Pass = 0; Pass < 7; ++Pass) {
    for (uint32_t p = 0; p <= 64000; ++p) {
      const uint16_t Sum = static_cast<uint16_t>(
          WaveTex[static_cast<uint16_t>(p - 321)] +
          WaveTex[static_cast<uint16_t>(p + 320)] +
          WaveTex[static_cast<uint16_t>(p + 1)] +
          WaveTex[static_cast<uint16_t>(p - 1)]);
      WaveTex[p] = static_cast<uint8_t>(Sum / 4);
    }
  }
}

// Turns corner (x, y) by t 256ths of a turn, in 10-bit fixed point.
void TurnPoint(int32_t& X, int32_t& Y, uint8_t T) {
  const int32_t S = SinTab[T];
  const int32_t C = CosTab[T];
  const int32_t NewX = (X * C + Y * S) / 1024;
  const int32_t NewY = (Y * C - X * S) / 1024;
  X = NewX;
  Y = NewY;
}

// Row j is turned by entry WavePhase + j - 1 of TwistTab: each corner is
// turned, then X = w x / 90, w growing to 100 at the middle row, and
// Z = j y / 150.
void MakeRings(uint16_t Phase) {
  for (int J = 1; J <= 200; ++J) {
    const uint8_t T = TwistTab[Phase];
    const int32_t W = J < 100 ? J : 200 - J;
    TRing& R = RingTab[J - 1];
    for (int K = 0; K < 4; ++K) {
      int32_t X = SquareCorners[K][0];
      int32_t Y = SquareCorners[K][1];
      TurnPoint(X, Y, T);
      R.X[K] = static_cast<int16_t>(W * X / 90);
      R.Z[K] = static_cast<int16_t>(J * Y / 150);
    }
    Phase = static_cast<uint16_t>((Phase + 1) % 1024);
  }
}

// Side Side of row J, between the columns XA and XB from the axis at 150;
// its band of texture starts 50 texels further right for each side.  The
// texel position T runs in 10-bit fixed point (1,024 a texel): left to
// right from the band's start leftward over up to 28 texels, or, when the
// ends come right to left, from 14 texels before the band's start to 14
// after.
void DrawSide(int J, int16_t XA, int16_t XB, int Side) {
  int16_t T;
  int16_t Step;
  if (XA <= XB) {
    T = 0;
    Step = static_cast<int16_t>(-28 * 1024 / (XB - XA + 1));
  } else {
    std::swap(XA, XB);
    T = -14 * 1024;
    Step = static_cast<int16_t>(28 * 1024 / (XB - XA + 1));
  }
  const int BandStart = 200 + 50 * Side;
  for (int X = XA; X <= XB; ++X) {
    const uint16_t Texel =
        static_cast<uint16_t>(320 * J + BandStart + T / 1024);
    Virt[static_cast<uint16_t>(320 * J + 150 + X)] =
        static_cast<uint8_t>(WaveTex[Texel] + 190);
    T = static_cast<int16_t>(T + Step);
  }
}

// A convex section shows exactly the two sides next to its front-most
// corner: the first corner of the largest Z.
void DrawRings() {
  for (int J = 1; J <= 200; ++J) {
    const TRing& R = RingTab[J - 1];
    int Front = 0;
    for (int K = 1; K < 4; ++K)
      if (R.Z[K] > R.Z[Front]) Front = K;
    const int Before = (Front + 3) % 4;
    const int After = (Front + 1) % 4;
    DrawSide(J, R.X[Before], R.X[Front], Before);
    DrawSide(J, R.X[Front], R.X[After], Front);
  }
}

void RunWaveFigure() {
  // Set up.
  InitVGA();
  MakeTables();
  RingTab = static_cast<TRing*>(GetMem(RingSize));
  // Bright bands: the DAC keeps the low 6 bits of 2i, 7i and 3i.
  for (int i = 1; i <= 64; ++i) SetPal(190 + i, 2 * i, 7 * i, 3 * i);
  MakeWaveTex();
  WavePhase = 255;

  // Each frame.
  do {
    ClearVirtual();
    MakeRings(WavePhase);
    DrawRings();
    WavePhase = static_cast<uint16_t>((WavePhase + 3) % 1024);
    Flip();
  } while (!KeyPressed());

  // Leave, with every key that waits.
  while (KeyPressed()) ReadKey();
  FreeMem(WaveTex, WaveTexSize);
  FreeMem(RingTab, RingSize);
  CloseVGA();
}

}  // namespace

void UnitWAVEFIG() {
  RegisterEffect("WAVEFIG", RunWaveFigure, 3,
                 "Извивающаяся фигура с неравными углами поворотов"_866);
}
