// The parts of the 3D pipeline that are not templates: mesh, normals,
// rotation, depth sort and back-face test.  Reals are extended precision
// throughout; a point becomes integers again only when it is stored.
#include "Pipeline.h"

#include <cmath>
#include <utility>

// Vertex (i, j) is stored at 9 * i + j, in tables of at least 144 entries. The tube's centre runs
// 65 from the origin in the XY plane and its radius is 30, so vertex 0 is (95, 0, 0).
void BuildTorus(TPoint3* Verts, TFace4* Faces) {
  // theta = i / (8 / pi) round the ring, phi = j / (4.5 / pi) round the tube.
  const Extended RingStep = 8.0L / Pi;
  // Dividing j by this gives steps of 40 degrees, nine to the circle; the ring's steps are 22.5
  // degrees.
  const Extended TubeStep = 4.5L / Pi;
  for (int i = 0; i < TorusRing; ++i) {
    const Extended Theta = i / RingStep;
    const Extended A = 65 * Cos(Theta);
    const Extended B = 65 * Sin(Theta);
    for (int j = 0; j < TorusTube; ++j) {
      const Extended Phi = j / TubeStep;
      TPoint3& V = Verts[TorusTube * i + j];
      V.X = Round(A + Cos(Phi) * Cos(Theta) * 30);
      V.Y = Round(B + Cos(Phi) * Sin(Theta) * 30);
      V.Z = Round(Sin(Phi) * 30);
    }
  }
  for (int i = 0; i < TorusRing; ++i) {
    for (int j = 0; j < TorusTube; ++j) {
      const int a = TorusTube * i + j;
      int b = a + 1;
      int c = a + TorusTube + 1;
      int d = a + TorusTube;
      // At i = 0, j = 8 the neighbours 9 and 18 would lie one ring position too far; they become 0
      // and 9, while d stays 17.
      if (j == TorusTube - 1) {  // the tube closes
        b = TorusTube * i;
        c = TorusTube * (i + 1);
      }
      // This follows the tube's wrap because c may need both: for the last face, 143, c goes from
      // 153 to 144 and then to 0.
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
    // The cross product (B - A) x (C - A). Face 0 of the torus gives (-646, -133, -238), which
    // points into the tube, not out of it.
    FaceNormals[k].X = Word(Word(Dy1 * Dz2) - Word(Dz1 * Dy2));
    FaceNormals[k].Y = Word(Word(Dz1 * Dx2) - Word(Dx1 * Dz2));
    FaceNormals[k].Z = Word(Word(Dx1 * Dy2) - Word(Dy1 * Dx2));
  }
  // Each vertex looks through all the faces for those that name it, so no adjacency table is
  // needed, at the price of 144 x 144 tests. The sums are 32-bit because four 16-bit normals can
  // exceed 16 bits.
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
  const Extended Ax = AngleX * Pi / 180;
  const Extended Ay = AngleY * Pi / 180;
  const Extended Az = AngleZ * Pi / 180;
  return {Sin(Ax), Cos(Ax), Sin(Ay),
          Cos(Ay), Sin(Az), Cos(Az)};
}

// The turn about X leaves x alone, and the one about Z leaves z alone, hence Z2 in the result.
// With AngleX = 90, (0, 10, 0) becomes (0, 0, 10). Source is read in full before Dest is written,
// so both may be the same point.
void RotatePoint(const TRotation& R, const TPoint3& Source, TPoint3& Dest) {
  const Extended X = Source.X, Y = Source.Y, Z = Source.Z;
  const Extended Y1 = Y * R.CosX - Z * R.SinX;
  const Extended Z1 = Y * R.SinX + Z * R.CosX;
  const Extended X2 = X * R.CosY + Z1 * R.SinY;
  const Extended Z2 = -X * R.SinY + Z1 * R.CosY;
  const Extended X3 = X2 * R.CosZ - Y1 * R.SinZ;
  const Extended Y3 = X2 * R.SinZ + Y1 * R.CosZ;
  Dest = {Round(X3), Round(Y3), Round(Z2)};
}

void RotateAll(uint16_t AngleX, uint16_t AngleY, uint16_t AngleZ, int Count,
               const TPoint3* Verts, TPoint3* RotVerts,
               const TPoint3* VertNormals, TPoint3* RotNormals) {
  const TRotation R = MakeRotation(AngleX, AngleY, AngleZ);
  for (int k = 0; k < Count; ++k) RotatePoint(R, Verts[k], RotVerts[k]);
  // Normals turn by the same matrix as the points, with no translation to leave out; both tables
  // must be given or neither is touched.
  if (VertNormals != nullptr && RotNormals != nullptr)
    for (int k = 0; k < Count; ++k)
      RotatePoint(R, VertNormals[k], RotNormals[k]);
}

// Corner D has no say in the depth.
int16_t FaceKey(const TFace4& F, const TPoint3* RotVerts) {
  return static_cast<int16_t>(RotVerts[F.A].Z + RotVerts[F.B].Z +
                              RotVerts[F.C].Z);
}

// After pass i, slots 0 .. i hold the farthest faces in order, so drawing from the front of the
// table lets nearer faces cover farther ones.
void SortFaces(TFace4* Faces, int Count, const TPoint3* RotVerts) {
  for (int i = 0; i < Count; ++i) {
    int Best = i;
    for (int k = i + 1; k < Count; ++k)
      if (FaceKey(Faces[k], RotVerts) < FaceKey(Faces[Best], RotVerts))
        Best = k;
    std::swap(Faces[i], Faces[Best]);
  }
}

// With A at (0, 0), D at (10, 0) and B at (0, 10) the result is 100, a face turned to the viewer;
// swapping B and D gives -100, and a face seen edge-on gives 0.
int32_t FaceArea(const TFace4& F, const TPoint3* RotVerts) {
  const TPoint3& A = RotVerts[F.A];
  const TPoint3& B = RotVerts[F.B];
  const TPoint3& D = RotVerts[F.D];
  return (D.X - A.X) * (B.Y - A.Y) - (B.X - A.X) * (D.Y - A.Y);
}
