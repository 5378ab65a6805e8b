// The parts of the 3D pipeline that are not templates: mesh, normals,
// rotation, depth sort and back-face test.  Reals are extended precision
// throughout; a point becomes integers again only when it is stored.
#include "Pipeline.h"

#include <cmath>
#include <cstring>
#include <utility>

void BuildTorus(TPoint3* Verts, TFace4* Faces) {
  // theta = i / (8 / pi) round the ring, phi = j / (4.5 / pi) round the tube.
  constexpr long double RingStep = 8.0L / Pi;
  constexpr long double TubeStep = 4.5L / Pi;
  for (int i = 0; i < TorusRing; ++i) {
    const long double Theta = i / RingStep;
    const long double A = 65 * std::cos(Theta);
    const long double B = 65 * std::sin(Theta);
    for (int j = 0; j < TorusTube; ++j) {
      const long double Phi = j / TubeStep;
      TPoint3& V = Verts[TorusTube * i + j];
      V.X = Round(A + std::cos(Phi) * std::cos(Theta) * 30);
      V.Y = Round(B + std::cos(Phi) * std::sin(Theta) * 30);
      V.Z = Round(std::sin(Phi) * 30);
    }
  }
  for (int i = 0; i < TorusRing; ++i) {
    for (int j = 0; j < TorusTube; ++j) {
      const int a = TorusTube * i + j;
      int b = a + 1;
      int c = a + TorusTube + 1;
      int d = a + TorusTube;
      if (j == TorusTube - 1) {  // the tube closes
        b = TorusTube * i;
        c = TorusTube * (i + 1);
      }
      if (i == TorusRing - 1) {  // the ring closes
        c -= TorusCount;
        d -= TorusCount;
      }
      Faces[a] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b),
                  static_cast<uint16_t>(c), static_cast<uint16_t>(d)};
    }
  }
}

void MakeNormals(const TPoint3* Verts, const TFace4* Faces,
                 TPoint3* FaceNormals, TPoint3* VertNormals) {
  for (int k = 0; k < TorusCount; ++k) {
    const TPoint3& A = Verts[Faces[k].A];
    const TPoint3& B = Verts[Faces[k].B];
    const TPoint3& C = Verts[Faces[k].C];
    // Word arithmetic: differences and products keep their low 16 bits.
    const auto Word = [](int32_t v) { return static_cast<int16_t>(v); };
    const int16_t Dx1 = Word(B.X - A.X), Dy1 = Word(B.Y - A.Y),
                  Dz1 = Word(B.Z - A.Z);
    const int16_t Dx2 = Word(C.X - A.X), Dy2 = Word(C.Y - A.Y),
                  Dz2 = Word(C.Z - A.Z);
    FaceNormals[k].X = Word(Word(Dy1 * Dz2) - Word(Dz1 * Dy2));
    FaceNormals[k].Y = Word(Word(Dz1 * Dx2) - Word(Dx1 * Dz2));
    FaceNormals[k].Z = Word(Word(Dx1 * Dy2) - Word(Dy1 * Dx2));
  }
  for (int j = 0; j < TorusCount; ++j) {
    int32_t Sx = 0, Sy = 0, Sz = 0;
    for (int k = 0; k < TorusCount; ++k) {
      const TFace4& F = Faces[k];
      if (F.A == j || F.B == j || F.C == j || F.D == j) {
        Sx += FaceNormals[k].X;
        Sy += FaceNormals[k].Y;
        Sz += FaceNormals[k].Z;
      }
    }
    // Every vertex of the torus has four faces round it.
    VertNormals[j] = {Sx / 4, Sy / 4, Sz / 4};
  }
}

TRotation MakeRotation(uint16_t AngleX, uint16_t AngleY, uint16_t AngleZ) {
  const long double Ax = AngleX * Pi / 180;
  const long double Ay = AngleY * Pi / 180;
  const long double Az = AngleZ * Pi / 180;
  return {std::sin(Ax), std::cos(Ax), std::sin(Ay),
          std::cos(Ay), std::sin(Az), std::cos(Az)};
}

void RotatePoint(const TRotation& R, const TPoint3& Source, TPoint3& Dest) {
  const TRealPoint3 P = RotateReal(R, Source);
  Dest = {Round(P.X), Round(P.Y), Round(P.Z)};
}

void RotateAll(uint16_t AngleX, uint16_t AngleY, uint16_t AngleZ, int Count,
               const TPoint3* Verts, TPoint3* RotVerts,
               const TPoint3* VertNormals, TPoint3* RotNormals) {
  const TRotation R = MakeRotation(AngleX, AngleY, AngleZ);
  for (int k = 0; k < Count; ++k) RotatePoint(R, Verts[k], RotVerts[k]);
  if (VertNormals != nullptr && RotNormals != nullptr)
    for (int k = 0; k < Count; ++k)
      RotatePoint(R, VertNormals[k], RotNormals[k]);
}

void SortFaces(TFace4* Faces, int Count, const TPoint3* RotVerts) {
  // The plain rule: for i = 0 .. Count - 1, find the first smallest key of
  // positions i .. Count - 1 and exchange the faces at i and there.  Here
  // the smallest key is found eight keys at a time, as the minimum of the
  // groups from i's on, and its first place by a scan from i, which is
  // short: the faces keep last frame's order, nearly sorted.  The keys
  // travel with their faces, so each is summed once per frame; a place
  // already sorted, and one past Count, holds the largest key, which can
  // only be the smallest where all the rest hold it too, and the scan
  // from i then stops at once.
  using TKeys = int16_t __attribute__((vector_size(16)));
  constexpr int Groups = (TorusCount + 7) / 8;
  constexpr int16_t Largest = INT16_MAX;
  int16_t Keys[8 * Groups];
  for (int k = 0; k < 8 * Groups; ++k) {
    if (k >= Count) {
      Keys[k] = Largest;
      continue;
    }
    const TFace4& F = Faces[k];
    Keys[k] = static_cast<int16_t>(RotVerts[F.A].Z + RotVerts[F.B].Z +
                                   RotVerts[F.C].Z);
  }
  const int Used = (Count + 7) / 8;
  for (int i = 0; i < Count; ++i) {
    TKeys Min;
    std::memcpy(&Min, &Keys[i / 8 * 8], sizeof Min);
    for (int g = i / 8 + 1; g < Used; ++g) {
      TKeys Next;
      std::memcpy(&Next, &Keys[8 * g], sizeof Next);
      Min = Next < Min ? Next : Min;
    }
    // The smallest of the eight lanes, halving three times.
    Min = __builtin_shufflevector(Min, Min, 4, 5, 6, 7, 0, 1, 2, 3) < Min
              ? __builtin_shufflevector(Min, Min, 4, 5, 6, 7, 0, 1, 2, 3)
              : Min;
    Min = __builtin_shufflevector(Min, Min, 2, 3, 0, 1, 6, 7, 4, 5) < Min
              ? __builtin_shufflevector(Min, Min, 2, 3, 0, 1, 6, 7, 4, 5)
              : Min;
    Min = __builtin_shufflevector(Min, Min, 1, 0, 3, 2, 5, 4, 7, 6) < Min
              ? __builtin_shufflevector(Min, Min, 1, 0, 3, 2, 5, 4, 7, 6)
              : Min;
    int Best = i;
    while (Keys[Best] != Min[0]) ++Best;
    std::swap(Faces[i], Faces[Best]);
    Keys[Best] = Keys[i];
    Keys[i] = Largest;
  }
}

int32_t FaceArea(const TFace4& F, const TPoint3* RotVerts) {
  const TPoint3& A = RotVerts[F.A];
  const TPoint3& B = RotVerts[F.B];
  const TPoint3& D = RotVerts[F.D];
  // Doubleword arithmetic: the mesh's products never come near the wrap.
  const int64_t S = static_cast<int64_t>(D.X - A.X) * (B.Y - A.Y) -
                    static_cast<int64_t>(B.X - A.X) * (D.Y - A.Y);
  return static_cast<int32_t>(S);
}
