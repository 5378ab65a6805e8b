// TEXMAP: the simplest texture mapping.
//
// A cube of edge 100 tumbles slowly; each face carries the same texture of
// rings, the squared distance from the texture's centre, in warm reds and
// yellows.  The texture coordinates are carried linearly down the triangle
// edges and across each run, with no perspective correction: the plainest
// affine mapping.  The cube is convex, so the back-face test alone decides
// what is seen, and there is no depth sort.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "DEMOVGA.h"
#include "Pipeline.h"

namespace {

// Corner k of the cube is entry k - 1.
const TPoint3 CubeVerts[8] = {
    {-50, -50, 50},  {-50, 50, 50},  {50, 50, 50},  {50, -50, 50},
    {-50, -50, -50}, {-50, 50, -50}, {50, 50, -50}, {50, -50, -50},
};
// The faces by corner numbers 1 .. 8, corners in order around each.
const TFace4 CubeFaces[6] = {
    {1, 2, 3, 4}, {3, 2, 6, 7}, {2, 1, 5, 6},
    {1, 4, 8, 5}, {4, 3, 7, 8}, {8, 7, 6, 5},
};
// Corners a, b, c, d of every face take texture points 1, 2, 3, 4: (u, v).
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
      static_cast<uint8_t*>(vga::GetMemSpan(TextureSize, TextureSize + 1));
  for (int r = 0; r <= 50; ++r)
    for (int c = 0; c <= 49; ++c) {
      const int D2 = (25 - c) * (25 - c) + (25 - r) * (25 - r);
      CubeTexture[50 * r + c] = static_cast<uint8_t>(D2 / 6);
    }
}

// U and V are 8.8 texture coordinates at X1 and X2.  A run covers X1 to X2
// and no more; its last pixel gets the left end's coordinates plus
// n - 1 steps.  Coordinates stay between the corners' 0 and 50, so the
// texel address is at most 2,550.
[[gnu::always_inline]] inline void TexSpan(int16_t X1, int16_t X2,
                                           int16_t Y, int16_t U1,
                                           int16_t V1, int16_t U2,
                                           int16_t V2) {
  if (Y < 0 || Y > 199) return;
  if (X1 > X2) {
    std::swap(X1, X2);
    std::swap(U1, U2);
    std::swap(V1, V2);
  }
  const int16_t N = static_cast<int16_t>(X2 - X1 + 1);
  const int16_t DU =
      static_cast<int16_t>(static_cast<int16_t>(U2 - U1) / N);
  const int16_t DV =
      static_cast<int16_t>(static_cast<int16_t>(V2 - V1) / N);
  // Pixel x takes texel (v div 256) * 50 + (u div 256).  Here u and v lie
  // between the corners' 0 and 50 * 256 and are never negative, so the
  // divisions are shifts; and the run's row (0 .. 199) never reaches the
  // 16-bit wrap of the screen offset, so it walks a pointer.
  // The same pixels eight at a time: pixel k of the run has u1 + k du and
  // v1 + k dv, and a group's eight texel addresses are worked out side by
  // side in words.  Lanes past the run are sent to texel 0, as their
  // coordinates may leave the texture; the last group may write up to
  // seven pixels past the run, and they are put back as they were.  Runs
  // are short and of every length, so a loop per pixel would mostly pay
  // for guessing where it ends.
  using TWords = uint16_t __attribute__((vector_size(16)));
  const TWords Lane = {0, 1, 2, 3, 4, 5, 6, 7};
  TWords U = static_cast<uint16_t>(U1) + Lane * static_cast<uint16_t>(DU);
  TWords V = static_cast<uint16_t>(V1) + Lane * static_cast<uint16_t>(DV);
  const uint16_t SkipU = static_cast<uint16_t>(8 * DU);
  const uint16_t SkipV = static_cast<uint16_t>(8 * DV);
  uint8_t* const Out = Virt + 320 * Y + X1;
  const uint8_t* const Texture = CubeTexture;
  uint8_t Past[8];
  std::memcpy(Past, Out + N, 8);
  for (int k = 0; k < N; k += 8) {
    TWords Texel = (V >> 8) * 50 + (U >> 8);
    Texel = Lane < static_cast<uint16_t>(N - k) ? Texel : 0;
#pragma GCC unroll 8
    for (int L = 0; L < 8; ++L) Out[k + L] = Texture[Texel[L]];
    U += SkipU;
    V += SkipV;
  }
  std::memcpy(Out + N, Past, 8);
}

TScreenVertex<2> Corner(uint16_t K, int TexPoint) {
  return Screen<2>(RotVerts[K - 1], {CubeTexCoords[TexPoint - 1][0],
                                     CubeTexCoords[TexPoint - 1][1]});
}

void DrawFace(const TFace4& F) {
  const TFace4 Rot = {static_cast<uint16_t>(F.A - 1),
                      static_cast<uint16_t>(F.B - 1),
                      static_cast<uint16_t>(F.C - 1),
                      static_cast<uint16_t>(F.D - 1)};
  if (!FaceFacing(Rot, RotVerts)) return;
  const auto Span = [](int16_t X1, int16_t X2, int16_t Y, int16_t U1,
                       int16_t V1, int16_t U2, int16_t V2) {
    TexSpan(X1, X2, Y, U1, V1, U2, V2);
  };
  // A triangle seen edge-on, on one row, is not drawn.
  FillTriangle<2, TFlatRule::Skip>(Corner(F.A, 1), Corner(F.B, 2),
                                   Corner(F.C, 3), Span);
  FillTriangle<2, TFlatRule::Skip>(Corner(F.A, 1), Corner(F.C, 3),
                                   Corner(F.D, 4), Span);
}

void RunTexMap() {
  InitVGA();
  RotVerts = static_cast<TPoint3*>(GetMem(8 * sizeof(TPoint3)));
  // Green rises to 60 at entry 128 and falls back; red peaks at 64 and
  // goes negative past 128, where the DAC's 6 bits show 64 less it: a
  // second red hump, falling to 4 at entry 192.
  for (int i = 1; i <= 255; ++i)
    SetPal(i, Round(60 * std::sin(i * Pi / 128)),
           Round(60 * std::sin(i * Pi / 256)), 0);
  MakeCubeTexture();
  AngleX = AngleY = AngleZ = 0;

  do {
    ClearVirtual();
    RotateAll(AngleX, AngleY, AngleZ, 8, CubeVerts, RotVerts);
    StepAngle(AngleX, 2);
    StepAngle(AngleY, 3);
    StepAngle(AngleZ, 1);
    for (const TFace4& F : CubeFaces) DrawFace(F);
    Flip();
  } while (!KeyPressed());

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
