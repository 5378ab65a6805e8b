// PHONG: the torus with a highlight worked out for every pixel.
//
// The torus tumbles as in TORE.  The x and y of each vertex's unit normal
// pick a place in a precomputed 256 x 256 highlight map, bright in its
// middle and dark toward its rim, and these map coordinates, not colours,
// are carried across every triangle: the highlight is looked up per pixel
// and follows the curve of the surface.  The two halves of each face read
// two maps with two colour ramps, which lays a checkerboard of yellow and
// grey-green triangles over the torus.
//
// Try:
//   1. `P[k] = (S * S) * (S * S);` -> `P[k] = S * S;`: the square in place of
//      the fourth power widens the highlight into a broad glow.
//   2. `SpanMap = MapACD;` -> `SpanMap = MapABC;`: the checkerboard goes: one
//      yellow highlight fading into black.
//   3. `SetPal(60 + i, i, Round(Extended(i) / 1.1L + 5), i)` ->
//      `SetPal(60 + i, 0, i / 2, i)`: the grey-green triangles turn blue.
#include <cmath>
#include <cstdint>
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
// The maps of the two halves of a face, (a, b, c) and (a, c, d): byte
// (row r, column c) at 256 * r + c.  The first holds 0 .. 59, the second
// the same plus 60, which moves it onto the second ramp.  SpanMap is the
// one of the half being filled.
uint8_t* MapABC = nullptr;
uint8_t* MapACD = nullptr;
const uint8_t* SpanMap = nullptr;
uint16_t AngleX = 0;
uint16_t AngleY = 0;
uint16_t AngleZ = 0;

// P(k) = sin(k pi / 256)^4 rises from 0 to 1 at k = 128 and falls back;
// the map is P(row) * P(column) * 59.
void MakePhongMaps() {
  MapABC = static_cast<uint8_t*>(GetMem(65536));
  MapACD = static_cast<uint8_t*>(GetMem(65536));
  Extended P[256];
  for (int k = 0; k < 256; ++k) {
    const Extended S = Sin(k * Pi / 256);
    P[k] = (S * S) * (S * S);
  }
  for (int r = 0; r < 256; ++r) {
    for (int c = 0; c < 256; ++c) {
      const uint8_t V = static_cast<uint8_t>(Round(P[r] * P[c] * 59));
      MapABC[256 * r + c] = V;
      MapACD[256 * r + c] = static_cast<uint8_t>(V + 60);
    }
  }
}

struct TUnit {
  Extended X, Y, Z;
};

TUnit NormalizeVec(const TPoint3& P) {
  const int32_t Squares = P.X * P.X + P.Y * P.Y + P.Z * P.Z;
  const Extended Len = Sqrt(static_cast<Extended>(Squares));
  return {P.X / Len, P.Y / Len, P.Z / Len};
}

// U and V are 8.8 map coordinates at X1 and X2: U the row, V the column.
// Like the Gouraud runs, a run goes one pixel past its right end.  The
// column is V / 256 with signed division, so from column 128 on, where V
// is a negative word, the index comes out one row up, and one column on
// too where V has a fraction.
void MapSpan(int16_t X1, int16_t X2, int16_t Y, int16_t U1, int16_t V1,
             int16_t U2, int16_t V2) {
  if (X1 > X2) {
    std::swap(X1, X2);
    std::swap(U1, U2);
    std::swap(V1, V2);
  }
  const int16_t N = static_cast<int16_t>(X2 - X1 + 1);
  const int16_t DU = static_cast<int16_t>(static_cast<int16_t>(U2 - U1) / N);
  const int16_t DV = static_cast<int16_t>(static_cast<int16_t>(V2 - V1) / N);
  int16_t U = U1;
  int16_t V = V1;
  for (int k = 0; k <= N; ++k) {
    // U's whole part is the map row: U & 0xFF00 is that row times 256.
    Virt[static_cast<uint16_t>(320 * Y + X1 + k)] =
        SpanMap[static_cast<uint16_t>((U & 0xFF00) + V / 256)];
    U = static_cast<int16_t>(U + DU);
    V = static_cast<int16_t>(V + DV);
  }
}

// A corner of a face: its place on the screen, and its map coordinates,
// 0 .. 256, from its inward unit normal.
TScreenVertex<2> Corner(int Vertex) {
  const TUnit N = NormalizeVec(RotNormals[Vertex]);
  const int16_t U = static_cast<int16_t>(Round(N.X * 128 + 128));
  const int16_t V = static_cast<int16_t>(Round(N.Y * 128 + 128));
  return Screen<2>(RotVerts[Vertex], {U, V});
}

void DrawFace(const TFace4& F) {
  if (!FaceFacing(F, RotVerts)) return;
  const TScreenVertex<2> A = Corner(F.A);
  const TScreenVertex<2> B = Corner(F.B);
  const TScreenVertex<2> C = Corner(F.C);
  const TScreenVertex<2> D = Corner(F.D);
  SpanMap = MapABC;
  FillMapped(A, B, C, MapSpan);
  SpanMap = MapACD;
  FillMapped(A, C, D, MapSpan);
}

void RunPhong() {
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
  // Black to yellow for the first map; dark green to near white for the
  // second, from entry 60 on, over the yellow ramp's last four.
  for (int i = 0; i <= 63; ++i) SetPal(i, i, i, 0);
  for (int i = 0; i <= 63; ++i)
    SetPal(60 + i, i, Round(Extended(i) / 1.1L + 5), i);
  MakePhongMaps();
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
  FreeMem(MapACD, 65536);
  FreeMem(MapABC, 65536);
  FreeMem(RotNormals, PointTableSize);
  FreeMem(VertNormals, PointTableSize);
  FreeMem(FaceNormals, PointTableSize);
  FreeMem(Faces, FaceTableSize);
  FreeMem(RotVerts, PointTableSize);
  FreeMem(Verts, PointTableSize);
  CloseVGA();
}

}  // namespace

void UnitPHONG() {
  RegisterEffect("PHONG", RunPhong, 3, "Закраска Фонга"_866);
}
