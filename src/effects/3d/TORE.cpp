// TORE: basic 3D graphics, a simple rotating torus.
//
// A flat-shaded torus of 144 quadrilaterals tumbles about three axes.  Each
// face's colour grows with its area on the screen, so faces that turn toward
// the viewer light up and faces seen at a slant go dark.  The screen is never
// cleared: a four-neighbour blur after every frame leaves a fading smear of
// the torus's earlier positions.
//
// Try:
//   1. `SetPal(i, i, i, 0)` -> `SetPal(i, 0, i, i)`: the same torus in cyan.
//   2. `S / 13` -> `S / 20`: a dimmer torus, its brightest faces at colour
//      39.
//   3. `    BlurVirtual();` -> ``: no blur in the loop; the edges go hard,
//      and faces of earlier frames stay wherever the torus no longer covers
//      them, as jagged slivers round its rim.
#include <cstdint>
#include <cstdlib>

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

// One run of a face in its colour.  The torus always lies inside the
// screen, so there is no clipping.
void FlatSpan(int16_t X1, int16_t X2, int16_t Y) {
  const int16_t Left = X1 < X2 ? X1 : X2;
  const int Count = std::abs(X2 - X1) + 1;
  for (int k = 0; k < Count; ++k)
    Virt[static_cast<uint16_t>(320 * Y + Left + k)] = FaceColour;
}

// In place and linear: the left and upper neighbours are already this
// pass's values, which is what drags the smear right and down; a row's
// first pixel takes the previous row's last as its left neighbour.  The
// sum is a byte's, but no colour here is above 60, so it never wraps.
void BlurVirtual() {
  for (int p = 320; p < 199 * 320; ++p) {
    const uint8_t Sum = static_cast<uint8_t>(Virt[p + 1] + Virt[p - 1] +
                                             Virt[p - 320] + Virt[p + 320]);
    Virt[p] = static_cast<uint8_t>(Sum / 4);
  }
}

// The colour is the face's area on the screen over 13, truncated: 788,
// the largest, gives 60.  It is set for faces turned away too.
void DrawFace(const TFace4& F) {
  const int32_t S = FaceArea(F, RotVerts);
  FaceColour = static_cast<uint8_t>(S / 13);
  if (S <= 0) return;
  const TScreenVertex<0> A = Screen(RotVerts[F.A]);
  const TScreenVertex<0> B = Screen(RotVerts[F.B]);
  const TScreenVertex<0> C = Screen(RotVerts[F.C]);
  const TScreenVertex<0> D = Screen(RotVerts[F.D]);
  FillFlat(A, B, C, FlatSpan);
  FillFlat(A, C, D, FlatSpan);
}

void RunTorus() {
  // Set up.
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

  // Each frame.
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

  // Leave.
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
