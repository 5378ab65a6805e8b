// TEXMAP: the simplest texture mapping.
//
// A cube of edge 100 tumbles slowly; each face carries the same texture of
// rings, the squared distance from the texture's centre, in warm reds and
// yellows.  The texture coordinates are carried linearly down the triangle
// edges and across each run, with no perspective correction: the plainest
// affine mapping.  The cube is convex, so the back-face test alone decides
// what is seen, and there is no depth sort.
//
// Try:
//   1. `D2 / 6` -> `(r / 10 + c / 10) % 2 * 100 + 50` and
//      `const int D2 = (25 - c) * (25 - c) + (25 - r) * (25 - r);` -> ``: a
//      chessboard of orange and green, five squares by five on a face.
//   2. `D2 / 6` -> `D2 / 2`: the rings three times as close, and past 255 the
//      byte wraps into a second set of rings toward the corners.
//   3. `StepAngle(AngleX, 2)` -> `StepAngle(AngleX, 7)`: the cube tumbles
//      faster about its x axis.
#include <cmath>
#include <cstdint>
#include <utility>

#include "DEMOVGA.h"
#include "Pipeline.h"

namespace {

const TPoint3 CubeVerts[8] = {
    {-50, -50, 50},  {-50, 50, 50},  {50, 50, 50},  {50, -50, 50},
    {-50, -50, -50}, {-50, 50, -50}, {50, 50, -50}, {50, -50, -50},
};
// The faces by their corners in CubeVerts, in order around each.
const TFace4 CubeFaces[6] = {
    {0, 1, 2, 3}, {2, 1, 5, 6}, {1, 0, 4, 5},
    {0, 3, 7, 4}, {3, 2, 6, 7}, {7, 6, 5, 4},
};
// Corners a, b, c, d of every face take texture points 0, 1, 2, 3: (u, v).
const int16_t CubeTexCoords[4][2] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};

TPoint3* RotVerts = nullptr;
// 51 rows of 50 texels, texel (row v, column u) at 50 * v + u.  A u of 50
// reads the first texel of the next row, and the corner (50, 50) the byte
// after the last row: the block has one spare 0 there.
constexpr uint32_t TextureSize = 2550;
uint8_t* CubeTexture = nullptr;
uint16_t AngleX = 0;
uint16_t AngleY = 0;
uint16_t AngleZ = 0;

// Rings: the squared distance from the centre (25, 25), over 6.
void MakeCubeTexture() {
  CubeTexture =
      static_cast<uint8_t*>(GetMemSpan(TextureSize, TextureSize + 1));
  for (int r = 0; r <= 50; ++r)
    for (int c = 0; c <= 49; ++c) {
      const int D2 = (25 - c) * (25 - c) + (25 - r) * (25 - r);
      CubeTexture[50 * r + c] = static_cast<uint8_t>(D2 / 6);
    }
}

// U and V are 8.8 texture coordinates at X1 and X2.  A run covers X1 to X2
// and no more; its last pixel gets the left end's coordinates plus
// n - 1 steps.
void TexSpan(int16_t X1, int16_t X2, int16_t Y, int16_t U1, int16_t V1,
             int16_t U2, int16_t V2) {
  if (Y < 0 || Y > 199) return;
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
  for (int X = X1; X <= X2; ++X) {
    Virt[static_cast<uint16_t>(320 * Y + X)] =
        CubeTexture[(V / 256) * 50 + U / 256];
    U = static_cast<int16_t>(U + DU);
    V = static_cast<int16_t>(V + DV);
  }
}

TScreenVertex<2> Corner(uint16_t K, int TexPoint) {
  return Screen<2>(RotVerts[K], {CubeTexCoords[TexPoint][0],
                                 CubeTexCoords[TexPoint][1]});
}

void DrawFace(const TFace4& F) {
  if (!FaceFacing(F, RotVerts)) return;
  // A triangle seen edge-on, on one row, is not drawn.
  FillTextured(Corner(F.A, 0), Corner(F.B, 1), Corner(F.C, 2), TexSpan);
  FillTextured(Corner(F.A, 0), Corner(F.C, 2), Corner(F.D, 3), TexSpan);
}

void RunTexMap() {
  // Set up.
  InitVGA();
  RotVerts = static_cast<TPoint3*>(GetMem(8 * sizeof(TPoint3)));
  // Green rises to 60 at entry 128 and falls back; red peaks at 64 and
  // goes negative past 128, where the DAC's 6 bits show 64 less it: a
  // second red hump, falling to 4 at entry 192.
  for (int i = 1; i <= 255; ++i)
    SetPal(i, Round(60 * Sin(i * Pi / 128)),
           Round(60 * Sin(i * Pi / 256)), 0);
  MakeCubeTexture();
  AngleX = AngleY = AngleZ = 0;

  // Each frame.
  do {
    ClearVirtual();
    RotateAll(AngleX, AngleY, AngleZ, 8, CubeVerts, RotVerts);
    StepAngle(AngleX, 2);
    StepAngle(AngleY, 3);
    StepAngle(AngleZ, 1);
    for (const TFace4& F : CubeFaces) DrawFace(F);
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(CubeTexture, TextureSize);
  FreeMem(RotVerts, 8 * sizeof(TPoint3));
  CloseVGA();
}

}  // namespace

void UnitTEXMAP() {
  RegisterEffect("TEXMAP", RunTexMap, 3,
                 "Простейший вариант текстурения"_866);
}
