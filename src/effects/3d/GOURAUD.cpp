// GOURAUD: the torus, smoothly shaded.
//
// The torus tumbles as in TORE, but every vertex now gets a brightness of
// its own: its normal is the average of the four faces around it, and a
// light shining along the viewing direction makes the shade the normal's
// z component.  The shade is carried down the triangle edges and across
// every run in 8.8 fixed point (Gouraud shading), so the faces melt into
// one smooth surface, bright where it faces the viewer and black where it
// turns away.
//
// Try:
//   1. `{0, 0, 1}` -> `{1, 0, 0}`: the light comes from the right; only what
//      faces right is lit, the outer right flank and the far wall of the
//      hole.
//   2. `D * 62` -> `D * 31`: the same shading at half the brightness.
//   3. `SetPal(i, i, i, 0)` -> `SetPal(i, i, 0, i)`: a magenta torus.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "DEMOVGA.h"
#include "Pipeline.h"

namespace {

TPoint3* Verts = nullptr;
TPoint3* RotVerts = nullptr;
TFace4* Faces = nullptr;
TPoint3* FaceNormals = nullptr;
TPoint3* VertNormals = nullptr;
TPoint3* RotNormals = nullptr;
// The light comes from the viewer.
const Extended LightVec[3] = {0, 0, 1};
uint16_t AngleX = 0;
uint16_t AngleY = 0;
uint16_t AngleZ = 0;

// The normals of this mesh point into the torus: turned round, the unit
// normal's agreement with the light gives the shade 0 .. 62.
uint8_t VertexShade(int V) {
  Extended Nx = RotNormals[V].X;
  Extended Ny = RotNormals[V].Y;
  Extended Nz = RotNormals[V].Z;
  const Extended Len = Sqrt(Nx * Nx + Ny * Ny + Nz * Nz);
  Nx = -Nx / Len;
  Ny = -Ny / Len;
  Nz = -Nz / Len;
  Extended D = Nx * LightVec[0] + Ny * LightVec[1] + Nz * LightVec[2];
  if (D > 1) D = 1;
  if (D < 0) D = 0;
  return static_cast<uint8_t>(Round(D * 62));
}

// C1 and C2 are the 8.8 colours at X1 and X2.  The run is drawn left to
// right and goes one pixel past its right end, which gets a colour close
// to that end's.
void GouraudSpan(int16_t X1, int16_t X2, int16_t Y, int16_t C1,
                 int16_t C2) {
  const int16_t N = static_cast<int16_t>(std::abs(X2 - X1) + 1);
  int16_t Start = X1;
  if (X2 < X1) {
    Start = X2;
    std::swap(C1, C2);
  }
  const int16_t Step =
      static_cast<int16_t>(static_cast<int16_t>(C2 - C1) / N);
  int16_t C = C1;
  for (int k = 0; k <= N; ++k) {
    Virt[static_cast<uint16_t>(320 * Y + Start + k)] =
        static_cast<uint8_t>(C / 256);
    C = static_cast<int16_t>(C + Step);
  }
}

void DrawFace(const TFace4& F) {
  if (!FaceFacing(F, RotVerts)) return;
  const int16_t Sa = VertexShade(F.A);
  const int16_t Sb = VertexShade(F.B);
  const int16_t Sc = VertexShade(F.C);
  const int16_t Sd = VertexShade(F.D);
  const TScreenVertex<1> A = Screen<1>(RotVerts[F.A], {Sa});
  const TScreenVertex<1> B = Screen<1>(RotVerts[F.B], {Sb});
  const TScreenVertex<1> C = Screen<1>(RotVerts[F.C], {Sc});
  const TScreenVertex<1> D = Screen<1>(RotVerts[F.D], {Sd});
  FillShaded(A, B, C, GouraudSpan);
  FillShaded(A, C, D, GouraudSpan);
}

void RunGouraud() {
  // Set up.
  InitVGA();
  Verts = static_cast<TPoint3*>(GetMem(PointTableSize));
  RotVerts = static_cast<TPoint3*>(GetMem(PointTableSize));
  Faces = static_cast<TFace4*>(GetMem(FaceTableSize));
  FaceNormals = static_cast<TPoint3*>(GetMem(PointTableSize));
  VertNormals = static_cast<TPoint3*>(GetMem(PointTableSize));
  RotNormals = static_cast<TPoint3*>(GetMem(PointTableSize));
  BuildTorus(Verts, Faces);
  MakeNormals(Verts, Faces, FaceNormals, VertNormals);
  // Black to yellow; entry 64 shows black, but no shade is above 62.
  for (int i = 1; i <= 64; ++i) SetPal(i, i, i, 0);
  AngleX = AngleY = AngleZ = 0;
  ClearVirtual();

  // Each frame.
  do {
    ClearVirtual();
    RotateAll(AngleX, AngleY, AngleZ, TorusCount, Verts, RotVerts,
              VertNormals, RotNormals);
    StepAngle(AngleX, 6);
    StepAngle(AngleY, 4);
    StepAngle(AngleZ, 5);
    SortFaces(Faces, TorusCount, RotVerts);
    for (int k = 0; k < TorusCount; ++k) DrawFace(Faces[k]);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(RotNormals, PointTableSize);
  FreeMem(VertNormals, PointTableSize);
  FreeMem(FaceNormals, PointTableSize);
  FreeMem(Faces, FaceTableSize);
  FreeMem(RotVerts, PointTableSize);
  FreeMem(Verts, PointTableSize);
  CloseVGA();
}

}  // namespace

void UnitGOURAUD() {
  RegisterEffect("GOURAUD", RunGouraud, 3, "Закраска Гуру"_866);
}
