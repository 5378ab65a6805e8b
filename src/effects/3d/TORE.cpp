// TORE: basic 3D graphics, a simple rotating torus.
//
// A flat-shaded torus of 144 quadrilaterals tumbles about three axes.  Each
// face's colour grows with its area on the screen, so faces that turn toward
// the viewer light up and faces seen at a slant go dark.  The screen is never
// cleared: a four-neighbour blur after every frame leaves a fading smear of
// the torus's earlier positions.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DEMOVGA.h"
#include "Pipeline.h"

namespace {

TPoint3* Verts = nullptr;
TPoint3* RotVerts = nullptr;
TFace4* Faces = nullptr;
uint8_t FaceColour = 0;
uint16_t AngleX = 0;
uint16_t AngleY = 0;
uint16_t AngleZ = 0;

// The torus always lies inside the screen: a span never runs past the
// picture, so its 16-bit offset never wraps.
void FlatSpan(int16_t X1, int16_t X2, int16_t Y) {
  const int16_t Left = std::min(X1, X2);
  const int Count = std::abs(X2 - X1) + 1;
  const uint16_t Off = static_cast<uint16_t>(320 * Y + Left);
  std::memset(Virt + Off, FaceColour, Count);
}

// One row of the blur's chain.  Link by link the rule is
// L = ((L + Rest) mod 256) div 4, Rest being the other three neighbours'
// byte sum.  No byte of this screen is ever above 63 (no face colour is
// above 60, and a link gives at most 255 div 4), so Rest is at most 189, no
// sum wraps, and every link is a plain floor((L + Rest) / 4).
// floor((a + floor(b / 4)) / 4) is floor((4a + b) / 16), so four links fold
// into one: each of four pixels is a weighted sum of its Rest and the value
// before the four, divided by 4, 16, 64 or 256, and the chain moves on four
// pixels per step.
uint8_t ChainRow(uint8_t* Out, const uint8_t* Rest, uint8_t Left) {
  uint32_t L = Left;
  for (int x = 0; x < 320; x += 4) {
    // Most of the screen is black, and black stays black: four unlit
    // neighbour sums after a black pixel give four black pixels.
    uint32_t Four;
    std::memcpy(&Four, Rest + x, 4);
    if ((Four | L) == 0) {
      std::memset(Out + x, 0, 4);
      continue;
    }
    const uint32_t W0 = Rest[x];
    const uint32_t W1 = 4 * Rest[x + 1] + W0;
    const uint32_t W2 = 16 * Rest[x + 2] + W1;
    const uint32_t W3 = 64 * Rest[x + 3] + W2;
    Out[x] = static_cast<uint8_t>((W0 + L) >> 2);
    Out[x + 1] = static_cast<uint8_t>((W1 + L) >> 4);
    Out[x + 2] = static_cast<uint8_t>((W2 + L) >> 6);
    L = (W3 + L) >> 8;
    Out[x + 3] = static_cast<uint8_t>(L);
  }
  return static_cast<uint8_t>(L);
}

// In place and linear: the left and upper neighbours are already this pass's
// values, which is what drags the smear right and down; a row's first pixel
// takes the previous row's last as its left neighbour.  Only the left
// neighbour chains one pixel to the next, so the other three of a row are
// summed first (up is new, right and down still old, and the chain writes
// none of them before reading them).
void BlurVirtual() {
  uint8_t* V = Virt;
  uint8_t Rest[320];
  uint8_t Left = V[319];
  for (int Row = 320; Row < 199 * 320; Row += 320) {
    uint8_t* Out = V + Row;
    for (int x = 0; x < 320; ++x)
      Rest[x] =
          static_cast<uint8_t>(Out[x + 1] + Out[x - 320] + Out[x + 320]);
    Left = ChainRow(Out, Rest, Left);
  }
}

void DrawFace(const TFace4& F) {
  const int32_t S = FaceArea(F, RotVerts);
  // Truncated: 788, the largest, gives 60.
  FaceColour = static_cast<uint8_t>(S / 13);
  if (S <= 0) return;
  const TScreenVertex<0> A = Screen(RotVerts[F.A]);
  const TScreenVertex<0> B = Screen(RotVerts[F.B]);
  const TScreenVertex<0> C = Screen(RotVerts[F.C]);
  const TScreenVertex<0> D = Screen(RotVerts[F.D]);
  const auto Span = [](int16_t X1, int16_t X2, int16_t Y) {
    FlatSpan(X1, X2, Y);
  };
  FillTriangle<0, TFlatRule::OneSpan>(A, B, C, Span);
  FillTriangle<0, TFlatRule::OneSpan>(A, C, D, Span);
}

void RunTorus() {
  InitVGA();
  Verts = static_cast<TPoint3*>(GetMem(PointTableSize));
  RotVerts = static_cast<TPoint3*>(GetMem(PointTableSize));
  Faces = static_cast<TFace4*>(GetMem(FaceTableSize));
  BuildTorus(Verts, Faces);
  // Black to yellow.  Entry 64 is out of the DAC's 6-bit range and shows
  // black, but no face is ever brighter than 60.
  for (int i = 1; i <= 64; ++i) SetPal(i, i, i, 0);
  AngleX = AngleY = AngleZ = 0;
  ClearVirtual();
  BlurVirtual();

  do {
    RotateAll(AngleX, AngleY, AngleZ, TorusCount, Verts, RotVerts);
    StepAngle(AngleX, 6);
    StepAngle(AngleY, 4);
    StepAngle(AngleZ, 5);
    SortFaces(Faces, TorusCount, RotVerts);
    for (int k = 0; k < TorusCount; ++k) DrawFace(Faces[k]);
    BlurVirtual();
    Flip();
  } while (!KeyPressed());

  ReadKey();
  FreeMem(Faces, FaceTableSize);
  FreeMem(RotVerts, PointTableSize);
  FreeMem(Verts, PointTableSize);
  CloseVGA();
}

}  // namespace

void UnitTORE() {
  RegisterEffect("TORE", RunTorus, 3,
                 "Базовая 3D графика. Простой вращающийся тор"_866);
}
