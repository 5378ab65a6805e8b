// WAVEFIG: a writhing figure with unequal angles of turn.
//
// A tall figure of square section writhes in the middle of the screen.
// Each of its 200 rows is the same square, turned about the vertical axis
// by its own angle; the angles follow a sine wave that travels along the
// figure from frame to frame, and the width swells to the middle row and
// shrinks again.  Of each row's square the two sides next to its front
// corner are drawn, each as a run from its own band of a smooth noise
// texture.  All of it is integer work on tables.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// 1,024 sin and cos of k 256ths of a turn.
int32_t SinTab[256];
int32_t CosTab[256];
// The turn of a row: 128 sin(k pi / 212) + 128 in 256ths, kept as a byte,
// so that where the sine's top rounds to 256 it reads 0, the same angle.
uint8_t TwistTab[1024];
// Corner k is entry k - 1; side k runs from corner k to corner k + 1.
const int16_t SquareCorners[4][2] = {
    {-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
// Row j (1 .. 200): the X of its four corners, offsets from the axis,
// then their Z, the depth that picks the front corner.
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

void TurnPoint(int32_t& X, int32_t& Y, uint8_t T) {
  const int32_t S = SinTab[T];
  const int32_t C = CosTab[T];
  const int32_t NewX = (X * C + Y * S) / 1024;
  const int32_t NewY = (Y * C - X * S) / 1024;
  X = NewX;
  Y = NewY;
}

// Every row turns the same corners, by one of 256 angles, so the turned
// corners for every angle are made once, with MakeTables:
// TurnedCorners[t][k] is corner k + 1 after TurnPoint(x, y, t), for
// corners 1 and 2 (MakeRings says why these two are enough).
struct TTurned {
  int32_t X, Y;
};
TTurned TurnedCorners[256][2];

// The faster form of a side below rests on a table.  The texels a side
// reads depend only on its pixel count n and its direction (see
// DrawSide), so SideTexel[dir][n][k] is the texel that pixel k takes,
// counted from 28 before the band's start, for every n up to MaxSide: the
// widest row's corners are at most 77 columns from the axis, so no side
// has more than 155 pixels.  Seven entries past n pad the last group of
// eight.
constexpr int MaxSide = 160;
uint8_t SideTexel[2][MaxSide + 1][MaxSide + 8];

// A side's texel position: left to right it starts at 0 and steps by
// -28,672 / n, right to left at -14,336 and steps by 28,672 / n.
void SideStart(bool RightToLeft, int N, int16_t& T, int16_t& Step) {
  T = static_cast<int16_t>(RightToLeft ? -14336 : 0);
  Step = static_cast<int16_t>((RightToLeft ? 28672 : -28672) / N);
}

void MakeSideTexel() {
  for (int Dir = 0; Dir < 2; ++Dir) {
    for (int N = 1; N <= MaxSide; ++N) {
      int16_t T;
      int16_t Step;
      SideStart(Dir == 1, N, T, Step);
      for (int k = 0; k < MaxSide + 8; ++k) {
        SideTexel[Dir][N][k] = static_cast<uint8_t>(k < N ? T / 1024 + 28
                                                          : 28);
        T = static_cast<int16_t>(T + Step);
      }
    }
  }
}

void MakeTables() {
  for (int k = 0; k < 256; ++k) {
    SinTab[k] = Round(1024 * std::sin(k * Pi / 128));
    CosTab[k] = Round(1024 * std::cos(k * Pi / 128));
  }
  for (int k = 0; k < 1024; ++k) {
    const int32_t Turn = Round(128 * std::sin(k * Pi / 212) + 128);
    TwistTab[k] = static_cast<uint8_t>(Turn);
  }
  for (int T = 0; T < 256; ++T) {
    for (int K = 0; K < 2; ++K) {
      int32_t X = SquareCorners[K][0];
      int32_t Y = SquareCorners[K][1];
      TurnPoint(X, Y, static_cast<uint8_t>(T));
      TurnedCorners[T][K] = {X, Y};
    }
  }
  MakeSideTexel();
}

// Row j is turned by entry WavePhase + j - 1 of TwistTab: each corner k
// is TurnPoint(x, y, t), then X = w x / 90 and Z = j y / 150.  Corners 3
// and 4 lie opposite corners 1 and 2, and every division here truncates
// toward zero, so their turned points, X and Z are those of corners 1
// and 2 negated.
void MakeRings(uint16_t Phase) {
  for (int J = 1; J <= 200; ++J) {
    const TTurned* const Turned = TurnedCorners[TwistTab[Phase]];
    const int32_t W = J < 100 ? J : 200 - J;
    TRing& R = RingTab[J - 1];
    for (int K = 0; K < 2; ++K) {
      const int16_t X = static_cast<int16_t>(W * Turned[K].X / 90);
      const int16_t Z = static_cast<int16_t>(J * Turned[K].Y / 150);
      R.X[K] = X;
      R.Z[K] = Z;
      R.X[K + 2] = static_cast<int16_t>(-X);
      R.Z[K + 2] = static_cast<int16_t>(-Z);
    }
    Phase = static_cast<uint16_t>((Phase + 1) % 1024);
  }
}

// Side Side of row J, between the columns XA and XB from the axis at 150.
// The texel position runs in 10-bit fixed point: left to right from the
// band's start leftward over up to 28 texels, or, when the ends come
// right to left, from 14 texels before the band's start to 14 after.
void DrawSide(int J, int16_t XA, int16_t XB, int Side) {
  const bool RightToLeft = XA > XB;
  if (RightToLeft) {
    const int16_t Swap = XA;
    XA = XB;
    XB = Swap;
  }
  const int N = XB - XA + 1;
  // Pixel x is byte 320 j + 150 + x of the screen and takes texel
  // 320 j + 150 + 50 side + t / 1024, both 16-bit offsets.  Neither comes
  // near the wrap (|x| < 80, |t / 1024| <= 28, j <= 200), so the run walks
  // a row pointer and a band pointer.
  uint8_t* const Row = Virt + 320 * J + 150 + XA;
  if (N > MaxSide) {  // never, for this figure: the plain rule
    int16_t T;
    int16_t Step;
    SideStart(RightToLeft, N, T, Step);
    const uint8_t* const Band = WaveTex + 320 * J + 150 + 50 * Side;
    for (int k = 0; k < N; ++k) {
      Row[k] = static_cast<uint8_t>(Band[T / 1024] + 190);
      T = static_cast<int16_t>(T + Step);
    }
    return;
  }
  // The same pixels from the tables, eight at a time.  The last group may
  // run up to seven pixels past the side; they are put back as they were.
  // Sides are short and of every length, so a loop per pixel would mostly
  // pay for guessing where it ends.
  const uint8_t* const From = WaveTex + 320 * J + 150 + 50 * Side - 28;
  const uint8_t* const Texel = SideTexel[RightToLeft][N];
  uint8_t Past[8];
  std::memcpy(Past, Row + N, 8);
  for (int k = 0; k < N; k += 8) {
#pragma GCC unroll 8
    for (int Lane = 0; Lane < 8; ++Lane)
      Row[k + Lane] = static_cast<uint8_t>(From[Texel[k + Lane]] + 190);
  }
  std::memcpy(Row + N, Past, 8);
}

// A convex section shows exactly the two sides next to its front-most
// corner: the first corner of the largest Z.
void DrawRings() {
  for (int J = 1; J <= 200; ++J) {
    const TRing& R = RingTab[J - 1];
    int B = 1;
    for (int K = 2; K <= 4; ++K)
      if (R.Z[K - 1] > R.Z[B - 1]) B = K;
    const int P = B == 1 ? 4 : B - 1;
    const int N = B == 4 ? 1 : B + 1;
    DrawSide(J, R.X[P - 1], R.X[B - 1], P);
    DrawSide(J, R.X[B - 1], R.X[N - 1], B);
  }
}

void MakeWaveTex() {
  WaveTex = static_cast<uint8_t*>(vga::GetMemSpan(WaveTexSize, 65536));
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
      WaveTex[p] = static_cast<uint8_t>(Sum >> 2);
    }
  }
}

void RunWaveFigure() {
  InitVGA();
  MakeTables();
  RingTab = static_cast<TRing*>(GetMem(RingSize));
  // Bright bands: the DAC keeps the low 6 bits of 2i, 7i and 3i.
  for (int i = 1; i <= 64; ++i) SetPal(190 + i, 2 * i, 7 * i, 3 * i);
  MakeWaveTex();
  WavePhase = 255;

  do {
    ClearVirtual();
    MakeRings(WavePhase);
    DrawRings();
    WavePhase = static_cast<uint16_t>((WavePhase + 3) % 1024);
    Flip();
  } while (!KeyPressed());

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
