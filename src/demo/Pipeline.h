// The 3D part of the demo base, shared by the polygon effects of group 3.
// What an effect calls, in the order a frame calls it:
//
//   BuildTorus, MakeNormals   the model once: 144 points and faces
//   RotateAll, StepAngle      the model turned into the rotated table
//   SortFaces                 the faces far to near
//   FaceFacing                a face turned toward the viewer
//   Screen(P, {attributes})   a rotated point projected, with its values
//   FillFlat, FillShaded,     a triangle filled through the effect's span
//   FillMapped, FillTextured  routine, with no, one or two values
//
// Each face is drawn as its two halves (a, b, c) and (a, c, d).  The filler
// walks two integer edges down from the triangle's top vertex and up from
// its bottom vertex and hands each row's run to the span routine, with the
// values carried along the edges in 8.8 fixed point.  The templates after
// the named fills are how it does that for any number of values.
#ifndef VZT_PIPELINE_H
#define VZT_PIPELINE_H

#include <array>
#include <cstdint>

#include "DEMOVGA.h"

// A point or a vector.  After rotation +x is to the right on the screen, +y
// up, and +z toward the viewer.
struct TPoint3 {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Z = 0;
  bool operator==(const TPoint3&) const = default;
};

// A quadrilateral, corners in order around it; drawn as (A, B, C), (A, C, D).
struct TFace4 {
  uint16_t A = 0;
  uint16_t B = 0;
  uint16_t C = 0;
  uint16_t D = 0;
};

// The fills, each with the span routine an effect gives it (defined at the
// end of this header):
//   FillFlat(A, B, C, Span)      Span(x1, x2, y): one colour
//   FillShaded(A, B, C, Span)    Span(x1, x2, y, c1, c2): a shade from end
//                                to end
//   FillMapped(A, B, C, Span)    Span(x1, x2, y, u1, v1, u2, v2): map
//                                coordinates from end to end
//   FillTextured(A, B, C, Span)  the same, but a triangle whose corners all
//                                lie on one row draws nothing
// The others draw such a triangle as one run between its outer corners.

// --- The torus: 16 positions round the ring times 9 round the tube.
constexpr int TorusRing = 16;
constexpr int TorusTube = 9;
constexpr int TorusCount = TorusRing * TorusTube;  // 144 vertices and faces
// Heap blocks of the tables: vertex and normal tables hold 146 points of 12
// bytes, the face table 146 faces of 8 bytes; 144 entries are used.
constexpr uint32_t PointTableSize = 1752;
constexpr uint32_t FaceTableSize = 1168;

void BuildTorus(TPoint3* Verts, TFace4* Faces);
// Face normals from corners a, b, c (16-bit cross products), then each
// vertex normal as the average of the four faces around it.
void MakeNormals(const TPoint3* Verts, const TFace4* Faces,
                 TPoint3* FaceNormals, TPoint3* VertNormals);

// --- Rotation.
// The sines and cosines of the three angles, converted to radians once per
// frame.
struct TRotation {
  Extended SinX, CosX, SinY, CosY, SinZ, CosZ;
};
TRotation MakeRotation(uint16_t AngleX, uint16_t AngleY, uint16_t AngleZ);

// About X, then Y, then Z, in extended reals; rounded only when stored.
void RotatePoint(const TRotation& R, const TPoint3& Source, TPoint3& Dest);
// Rotates points 0 .. Count - 1 of Verts into RotVerts and then, when the
// effect has them, of VertNormals into RotNormals.
void RotateAll(uint16_t AngleX, uint16_t AngleY, uint16_t AngleZ, int Count,
               const TPoint3* Verts, TPoint3* RotVerts,
               const TPoint3* VertNormals = nullptr,
               TPoint3* RotNormals = nullptr);

// 360 is kept for one frame: it is the same orientation as 0.
inline void StepAngle(uint16_t& Angle, uint16_t Step) {
  Angle = static_cast<uint16_t>(Angle + Step);
  if (Angle > 360) Angle = static_cast<uint16_t>(Angle - 360);
}

// --- Visibility.
// The depth of a face: za + zb + zc, compared as a 16-bit number.
int16_t FaceKey(const TFace4& Face, const TPoint3* RotVerts);
// Selection sort of Faces 0 .. Count - 1 by FaceKey, far (small) to near.
// Not stable: the first of equal keys is taken and swapped into place, and
// each frame starts from the previous frame's order.
void SortFaces(TFace4* Faces, int Count, const TPoint3* RotVerts);
// Twice the screen area of the face's corners a, b, d, signed by which side
// of the face the viewer sees.
int32_t FaceArea(const TFace4& Face, const TPoint3* RotVerts);
inline bool FaceFacing(const TFace4& Face, const TPoint3* RotVerts) {
  return FaceArea(Face, RotVerts) > 0;
}

// --- The screen.

// A screen vertex: column, row and the effect's N attributes (small
// integers, carried as 8.8 along edges and runs).
template <int N>
struct TScreenVertex {
  int16_t Column = 0;
  int16_t Row = 0;
  std::array<int16_t, N> Attr{};
};

// Parallel projection of a rotated point: the low 16 bits of x and y, the
// screen's row numbers running down.
template <int N = 0>
TScreenVertex<N> Screen(const TPoint3& P, std::array<int16_t, N> Attr = {}) {
  return {static_cast<int16_t>(P.X + 160), static_cast<int16_t>(100 - P.Y),
          Attr};
}

// --- How the fills work.  What follows is the machinery behind FillFlat
// and the others: one filler for any number of values, a template over
// that number N (0, 1 or 2), so that the flat, shaded and mapped fills are
// the same steps.  A learner can stop reading here.

// One edge walker: the nine common fields, then each attribute's 8.8 value
// and per-row step (none for the flat filler).  All fields are 16-bit and
// wrap as such.
template <int N>
struct TEdge {
  int16_t YStep = 0;
  int16_t X = 0;
  int16_t Count = 0;
  int16_t Y = 0;
  int16_t XStep = 0;
  int16_t Err = 0;
  int16_t XRem = 0;
  int16_t Den = 0;
  int16_t XSign = 0;
  std::array<int16_t, N> Value{};
  std::array<int16_t, N> Step{};
};

// An attribute in 8.8, the value times 256 in a 16-bit word: only the low
// byte of the value survives, so 256 is carried as 0.
inline int16_t Fixed88(int V) {
  return static_cast<int16_t>(static_cast<uint16_t>(V * 256));
}

// False, with the walker undefined, when P and Q share a row.
template <int N>
bool InitEdge(TEdge<N>& E, const TScreenVertex<N>& P,
              const TScreenVertex<N>& Q) {
  const int16_t Dx = static_cast<int16_t>(Q.Column - P.Column);
  const int16_t Dy = static_cast<int16_t>(Q.Row - P.Row);
  if (Dy == 0) return false;
  E.YStep = Dy < 0 ? -1 : 1;
  E.Count = static_cast<int16_t>(Dy < 0 ? -Dy : Dy);
  E.Y = P.Row;
  E.X = P.Column;
  for (int k = 0; k < N; ++k) {
    E.Value[k] = Fixed88(P.Attr[k]);
    E.Step[k] =
        static_cast<int16_t>(Fixed88(Q.Attr[k] - P.Attr[k]) / E.Count);
  }
  E.XStep = static_cast<int16_t>(Dx / E.Count);
  int16_t R;
  if (Dx > 0) {
    E.XSign = 1;
    E.Err = 0;
    R = Dx;
  } else {
    // Starting the error one short of a whole step makes the walker round
    // the exact column up for leftward edges too.
    E.XSign = -1;
    E.Err = static_cast<int16_t>(1 - E.Count);
    R = static_cast<int16_t>(-Dx);
  }
  E.XRem = static_cast<int16_t>(R % E.Count);
  E.Den = E.Count;
  return true;
}

// After k steps the walker is on row P.Row + k * YStep at column
// P.Column + ceil(k * dx / |dy|).  False once the edge is used up.
template <int N>
bool StepEdge(TEdge<N>& E) {
  E.Count = static_cast<int16_t>(E.Count - 1);
  if (E.Count < 0) return false;
  E.Y = static_cast<int16_t>(E.Y + E.YStep);
  E.X = static_cast<int16_t>(E.X + E.XStep);
  E.Err = static_cast<int16_t>(E.Err + E.XRem);
  for (int k = 0; k < N; ++k)
    E.Value[k] = static_cast<int16_t>(E.Value[k] + E.Step[k]);
  // The fractions of a column add up to a whole one.
  if (E.Err > 0) {
    E.Err = static_cast<int16_t>(E.Err - E.Den);
    E.X = static_cast<int16_t>(E.X + E.XSign);
  }
  return true;
}

// What the filler does with a triangle whose corners all share one row.
enum class TFlatRule { OneSpan, Skip };

// Calls the effect's span routine with its own argument list:
// (x1, x2, y), (x1, x2, y, c1, c2) or (x1, x2, y, u1, v1, u2, v2).
template <int N, class Span>
void CallSpan(Span& DrawSpan, int16_t X1, int16_t X2, int16_t Y,
              const std::array<int16_t, N>& A1,
              const std::array<int16_t, N>& A2) {
  if constexpr (N == 0) {
    DrawSpan(X1, X2, Y);
  } else if constexpr (N == 1) {
    DrawSpan(X1, X2, Y, A1[0], A2[0]);
  } else {
    static_assert(N == 2, "the filler carries at most two attributes");
    DrawSpan(X1, X2, Y, A1[0], A1[1], A2[0], A2[1]);
  }
}

inline int Sign(int V) {
  if (V > 0) return 1;
  if (V < 0) return -1;
  return 0;
}

// Fills from P toward Q and R when P is the triangle's top or bottom vertex.
template <int N, TFlatRule Flat, class Span>
void ScanFromApex(TEdge<N>& First, TEdge<N>& Second,
                  const TScreenVertex<N>& P, const TScreenVertex<N>& Q,
                  const TScreenVertex<N>& R, Span& DrawSpan) {
  if (Sign(R.Row - P.Row) != Sign(Q.Row - P.Row)) return;
  bool Ready = InitEdge(First, P, Q);
  if (Ready) Ready = InitEdge(Second, P, R);
  if (!Ready) {
    // Only when all three corners share P's row.
    if constexpr (Flat == TFlatRule::OneSpan) {
      std::array<int16_t, N> AQ{};
      std::array<int16_t, N> AR{};
      for (int k = 0; k < N; ++k) {
        AQ[k] = Fixed88(Q.Attr[k]);
        AR[k] = Fixed88(R.Attr[k]);
      }
      CallSpan<N>(DrawSpan, Q.Column, R.Column, P.Row, AQ, AR);
    }
    return;
  }
  for (;;) {
    CallSpan<N>(DrawSpan, First.X, Second.X, First.Y, First.Value,
                Second.Value);
    if (!StepEdge(First)) break;
    if (!StepEdge(Second)) break;
  }
}

// The pass from the top vertex fills down to the middle vertex's row, the
// pass from the bottom vertex up to it; the third pass finds its vertex in
// the middle and returns.  The middle row is drawn twice, the later pass
// last.
template <int N, TFlatRule Flat, class Span>
void FillTriangle(const TScreenVertex<N>& P1, const TScreenVertex<N>& P2,
                  const TScreenVertex<N>& P3, Span&& DrawSpan) {
  TEdge<N> First;
  TEdge<N> Second;
  ScanFromApex<N, Flat>(First, Second, P1, P2, P3, DrawSpan);
  ScanFromApex<N, Flat>(First, Second, P2, P1, P3, DrawSpan);
  ScanFromApex<N, Flat>(First, Second, P3, P1, P2, DrawSpan);
}

// The named fills.
template <class Span>
void FillFlat(const TScreenVertex<0>& A, const TScreenVertex<0>& B,
              const TScreenVertex<0>& C, Span&& DrawSpan) {
  FillTriangle<0, TFlatRule::OneSpan>(A, B, C, DrawSpan);
}
template <class Span>
void FillShaded(const TScreenVertex<1>& A, const TScreenVertex<1>& B,
                const TScreenVertex<1>& C, Span&& DrawSpan) {
  FillTriangle<1, TFlatRule::OneSpan>(A, B, C, DrawSpan);
}
template <class Span>
void FillMapped(const TScreenVertex<2>& A, const TScreenVertex<2>& B,
                const TScreenVertex<2>& C, Span&& DrawSpan) {
  FillTriangle<2, TFlatRule::OneSpan>(A, B, C, DrawSpan);
}
template <class Span>
void FillTextured(const TScreenVertex<2>& A, const TScreenVertex<2>& B,
                  const TScreenVertex<2>& C, Span&& DrawSpan) {
  FillTriangle<2, TFlatRule::Skip>(A, B, C, DrawSpan);
}

#endif  // VZT_PIPELINE_H
