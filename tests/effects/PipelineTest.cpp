// The 3D pipeline through its routines: mesh, normals, rotation, angle
// stepping, depth sort, back-face test, edge walkers and the triangle filler.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "Pipeline.h"

void PrintTo(const TPoint3& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ", " << p.Z << ")"; }

namespace {

struct Torus : ::testing::Test {
  TPoint3 Verts[TorusCount];
  TFace4 Faces[TorusCount];
  void SetUp() override { BuildTorus(Verts, Faces); }
};

TEST_F(Torus, StatedVerticesAndFaces) {
  EXPECT_EQ(Verts[0], (TPoint3{95, 0, 0}));
  EXPECT_EQ(Verts[1], (TPoint3{88, 0, 19}));
  EXPECT_EQ(Verts[9], (TPoint3{88, 36, 0}));

  // Face 8 closes the tube, 135 the ring, 143 both.
  const struct {
    int Face;
    TFace4 Corners;
  } Cases[] = {{8, {8, 0, 9, 17}}, {135, {135, 136, 1, 0}}, {143, {143, 135, 0, 8}}};
  for (const auto& c : Cases) {
    const TFace4& f = Faces[c.Face];
    EXPECT_EQ(std::tie(f.A, f.B, f.C, f.D), std::tie(c.Corners.A, c.Corners.B, c.Corners.C, c.Corners.D))
        << "face " << c.Face;
  }
}

TEST_F(Torus, EveryVertexHasFourFacesAndAnInwardNormal) {
  int FacesOf[TorusCount] = {};
  for (const TFace4& f : Faces)
    for (const uint16_t v : {f.A, f.B, f.C, f.D}) ++FacesOf[v];
  for (int v = 0; v < TorusCount; ++v) EXPECT_EQ(FacesOf[v], 4) << "vertex " << v;

  TPoint3 FaceNormals[TorusCount];
  TPoint3 VertNormals[TorusCount];
  MakeNormals(Verts, Faces, FaceNormals, VertNormals);
  for (int v = 0; v < TorusCount; ++v) {
    // From the tube's centre line out to the vertex, on ring v / TorusTube.
    const int ring = v / TorusTube;
    const long double Theta = ring * Pi / 8;
    const long double Ox = Verts[v].X - 65 * std::cos(Theta);
    const long double Oy = Verts[v].Y - 65 * std::sin(Theta);
    const long double Oz = Verts[v].Z;
    const TPoint3& n = VertNormals[v];
    const long double Len = std::sqrt(static_cast<long double>(n.X) * n.X + n.Y * n.Y + n.Z * n.Z);
    const long double Cos = (n.X * Ox + n.Y * Oy + n.Z * Oz) / (Len * std::sqrt(Ox * Ox + Oy * Oy + Oz * Oz));
    EXPECT_LT(Cos, -0.9L) << "vertex " << v;
  }
}

TEST(Rotation, AxesInOrderXThenYThenZ) {
  const struct {
    uint16_t X, Y, Z;
    TPoint3 Out;
  } Cases[] = {
      {0, 0, 0, {1, 2, 3}},     {90, 0, 0, {1, -3, 2}},   {0, 90, 0, {3, 2, -1}},     {0, 0, 90, {-2, 1, 3}},
      {90, 90, 0, {2, -3, -1}}, {0, 90, 90, {-2, 3, -1}}, {360, 360, 360, {1, 2, 3}},
  };
  for (const auto& c : Cases) {
    TPoint3 Out;
    RotatePoint(MakeRotation(c.X, c.Y, c.Z), TPoint3{1, 2, 3}, Out);
    EXPECT_EQ(Out, c.Out) << "angles " << c.X << " " << c.Y << " " << c.Z;
  }
}

TEST(Rotation, RotateAllTurnsPointsAndNormalsAlike) {
  const TPoint3 Points[2] = {{95, 0, 0}, {0, 0, 30}};
  const TPoint3 Normals[2] = {{0, 0, 30}, {95, 0, 0}};
  TPoint3 RotPoints[2];
  TPoint3 RotNormals[2];
  RotateAll(0, 0, 90, 2, Points, RotPoints, Normals, RotNormals);
  EXPECT_EQ(RotPoints[0], (TPoint3{0, 95, 0}));
  EXPECT_EQ(RotPoints[1], (TPoint3{0, 0, 30}));
  EXPECT_EQ(RotNormals[0], RotPoints[1]);
  EXPECT_EQ(RotNormals[1], RotPoints[0]);
  // Parallel projection: the first frame's vertex (95, 0, 0) is at 255, 100.
  const TScreenVertex<0> S = Screen(TPoint3{95, 0, 0});
  EXPECT_EQ(S.Column, 255);
  EXPECT_EQ(S.Row, 100);
}

TEST(Angles, StepWrapsPast360AndKeeps360) {
  const struct {
    uint16_t From, Step, To;
  } Cases[] = {{356, 6, 2}, {354, 6, 360}, {360, 6, 6}, {359, 1, 360}, {0, 5, 5}};
  for (const auto& c : Cases) {
    uint16_t a = c.From;
    StepAngle(a, c.Step);
    EXPECT_EQ(a, c.To) << c.From << " + " << c.Step;
  }
}

TEST(Angles, TorusStepsRepeatEvery360Frames) {
  uint16_t x = 0, y = 0, z = 0;
  std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> Seen;
  for (int f = 0; f < 720; ++f) {
    Seen.emplace_back(x, y, z);
    StepAngle(x, 6);
    StepAngle(y, 4);
    StepAngle(z, 5);
  }
  // 360 stands for 0: after a cycle the angles are (360, 360, 360), then
  // the same triples come round again.
  EXPECT_EQ(Seen[360], std::make_tuple(360, 360, 360));
  for (int f = 361; f < 720; ++f) EXPECT_EQ(Seen[f], Seen[f - 360]) << "frame " << f;
}

// Faces 0..n-1 whose depth key (za + zb + zc) is Keys[k]: corner a carries
// the whole key.
struct SortCase {
  std::vector<int32_t> Keys;
  std::vector<uint16_t> Order;  // face a-corners after the sort
};

TEST(SortFaces, SelectionSortByLow16BitsOfTheKey) {
  const SortCase Cases[] = {
      {{5, 3, 3, 1}, {3, 1, 2, 0}},
      // The swap of the first pick moves face 0 behind its equal, face 1.
      {{3, 3, 1}, {2, 1, 0}},
      // 40,000 is -25,536 as a 16-bit key: it sorts first.
      {{0, 40000, -1}, {1, 2, 0}},
      {{7, 7, 7}, {0, 1, 2}},
  };
  for (const SortCase& c : Cases) {
    const int n = static_cast<int>(c.Keys.size());
    std::vector<TPoint3> Rot(n + 1);  // the last point is z = 0 for corners b, c
    std::vector<TFace4> Faces(n);
    for (int k = 0; k < n; ++k) {
      Rot[k].Z = c.Keys[k];
      Faces[k] = {static_cast<uint16_t>(k), static_cast<uint16_t>(n), static_cast<uint16_t>(n),
                  static_cast<uint16_t>(n)};
    }
    SortFaces(Faces.data(), n, Rot.data());
    std::vector<uint16_t> Order;
    for (const TFace4& f : Faces) Order.push_back(f.A);
    EXPECT_EQ(Order, c.Order);
  }
}

// The sort as the behaviour states it: pick the first smallest key of the
// rest, swap it into place.  The pipeline's sort must leave the very same
// order, ties and the 16-bit wrap of the key included, whatever the count.
void PlainSelectionSort(std::vector<TFace4>& Faces, const std::vector<TPoint3>& Rot) {
  const auto Key = [&](const TFace4& f) { return static_cast<int16_t>(Rot[f.A].Z + Rot[f.B].Z + Rot[f.C].Z); };
  for (std::size_t i = 0; i < Faces.size(); ++i) {
    std::size_t Best = i;
    for (std::size_t k = i + 1; k < Faces.size(); ++k)
      if (Key(Faces[k]) < Key(Faces[Best])) Best = k;
    std::swap(Faces[i], Faces[Best]);
  }
}

TEST(SortFaces, SameOrderAsThePlainSelectionSort) {
  uint32_t Seed = 12345;
  const auto Next = [&](uint32_t n) {
    Seed = Seed * 1103515245u + 12345u;
    return (Seed >> 8) % n;
  };
  for (int Count = 1; Count <= TorusCount; ++Count) {
    for (const uint32_t Spread : {3u, 40u, 70000u}) {
      std::vector<TPoint3> Rot(Count);
      std::vector<TFace4> Faces(Count);
      for (int k = 0; k < Count; ++k) {
        Rot[k].Z = static_cast<int32_t>(Next(Spread)) - static_cast<int32_t>(Spread / 2);
        Faces[k] = {static_cast<uint16_t>(k), static_cast<uint16_t>(Next(Count)), static_cast<uint16_t>(Next(Count)),
                    0};
      }
      std::vector<TFace4> Expected = Faces;
      PlainSelectionSort(Expected, Rot);
      SortFaces(Faces.data(), Count, Rot.data());
      for (int k = 0; k < Count; ++k)
        ASSERT_EQ(std::tie(Faces[k].A, Faces[k].B, Faces[k].C), std::tie(Expected[k].A, Expected[k].B, Expected[k].C))
            << Count << " faces, spread " << Spread << ", position " << k;
    }
  }
}

TEST(FaceFacing, OnlyPositiveAreaIsDrawn) {
  // Corners a, b, d at (0,0), (0,10), (10,0); c is not used.
  const TPoint3 Rot[] = {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {5, 5, 0}, {20, 0, 0}};
  const struct {
    TFace4 Face;
    int32_t Area;
  } Cases[] = {
      {{0, 1, 3, 2}, 100},   // front
      {{0, 2, 3, 1}, -100},  // back
      {{0, 2, 3, 4}, 0},     // edge-on: a, b, d in a line
  };
  for (const auto& c : Cases) {
    EXPECT_EQ(FaceArea(c.Face, Rot), c.Area);
    EXPECT_EQ(FaceFacing(c.Face, Rot), c.Area > 0);
  }
}

struct Visit {
  int X, Y;
  bool operator==(const Visit&) const = default;
};

std::vector<Visit> Walk(TScreenVertex<0> P, TScreenVertex<0> Q) {
  TEdge<0> E;
  std::vector<Visit> v;
  if (!InitEdge(E, P, Q)) return v;
  do v.push_back({E.X, E.Y});
  while (StepEdge(E));
  return v;
}

TEST(EdgeWalker, StatedExamples) {
  const struct {
    TScreenVertex<0> From, To;
    std::vector<Visit> Visits;
  } Cases[] = {
      {{10, 20}, {13, 22}, {{10, 20}, {12, 21}, {13, 22}}},
      {{10, 20}, {7, 22}, {{10, 20}, {9, 21}, {7, 22}}},
      {{10, 20}, {10, 17}, {{10, 20}, {10, 19}, {10, 18}, {10, 17}}},
      {{10, 20}, {14, 20}, {}},  // same row: no walker
  };
  for (const auto& c : Cases) EXPECT_EQ(Walk(c.From, c.To), c.Visits);
}

TEST(EdgeWalker, ColumnIsTheExactQuotientRoundedUp) {
  for (int dy = -7; dy <= 7; ++dy) {
    if (dy == 0) continue;
    for (int dx = -40; dx <= 40; ++dx) {
      const std::vector<Visit> v = Walk({100, 100}, {static_cast<int16_t>(100 + dx), static_cast<int16_t>(100 + dy)});
      const int n = std::abs(dy);
      ASSERT_EQ(static_cast<int>(v.size()), n + 1) << dx << "/" << dy;
      for (int k = 0; k <= n; ++k) {
        const int Ceil = static_cast<int>(std::ceil(static_cast<double>(k * dx) / n));
        EXPECT_EQ(v[k], (Visit{100 + Ceil, 100 + k * (dy > 0 ? 1 : -1)})) << dx << "/" << dy << " step " << k;
      }
    }
  }
}

TEST(EdgeWalker, AttributesIn88WithTheirWraps) {
  const struct {
    int16_t From, To, Rows;
    int16_t Value, Step;
  } Cases[] = {
      {10, 16, 4, 2560, 384},     {16, 10, 4, 4096, -384}, {0, 256, 1, 0, 0},  // 256 is carried as 0
      {200, 0, 1, -14336, 14336},  // only the difference's low byte survives
      {0, 62, 7, 0, 2267},
  };
  for (const auto& c : Cases) {
    TEdge<1> E;
    const TScreenVertex<1> P{0, 0, {c.From}};
    const TScreenVertex<1> Q{0, c.Rows, {c.To}};
    ASSERT_TRUE(InitEdge(E, P, Q));
    EXPECT_EQ(E.Value[0], c.Value) << c.From << " -> " << c.To;
    EXPECT_EQ(E.Step[0], c.Step) << c.From << " -> " << c.To;
    ASSERT_TRUE(StepEdge(E));
    EXPECT_EQ(E.Value[0], static_cast<int16_t>(c.Value + c.Step));
  }
}

struct Span {
  int X1, X2, Y;
  std::vector<int> Attr;
  bool operator==(const Span&) const = default;
};

void PrintTo(const Span& s, std::ostream* os) {
  *os << "{" << s.X1 << ".." << s.X2 << " row " << s.Y;
  for (const int a : s.Attr) *os << " " << a;
  *os << "}";
}

TEST(FillTriangle, TopPassDownThenBottomPassUpMiddleRowTwice) {
  std::vector<Span> Spans;
  FillTriangle<0, TFlatRule::OneSpan>(TScreenVertex<0>{10, 10}, TScreenVertex<0>{20, 20}, TScreenVertex<0>{0, 30},
                                      [&](int16_t x1, int16_t x2, int16_t y) {
                                        Spans.push_back({x1, x2, y, {}});
                                      });
  ASSERT_EQ(Spans.size(), 22u);
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(Spans[k].Y, 10 + k);
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(Spans[11 + k].Y, 30 - k);
  EXPECT_EQ(Spans.front(), (Span{10, 10, 10, {}}));
  EXPECT_EQ(Spans[10], (Span{20, 5, 20, {}}));  // the top pass reaches the middle row
  EXPECT_EQ(Spans[11], (Span{0, 0, 30, {}}));
  EXPECT_EQ(Spans.back(), (Span{5, 20, 20, {}}));  // and the bottom pass redraws it
}

TEST(FillTriangle, FlatTriangleSpansOrNothing) {
  const TScreenVertex<2> P1{5, 7, {1, 2}};
  const TScreenVertex<2> P2{9, 7, {3, 4}};
  const TScreenVertex<2> P3{2, 7, {5, 6}};
  std::vector<Span> Spans;
  auto Record = [&](int16_t x1, int16_t x2, int16_t y, int16_t u1, int16_t v1, int16_t u2, int16_t v2) {
    Spans.push_back({x1, x2, y, {u1, v1, u2, v2}});
  };
  FillTriangle<2, TFlatRule::Skip>(P1, P2, P3, Record);
  EXPECT_TRUE(Spans.empty());

  // Every apex pass finds all three corners on its row and draws its own
  // pair; together they cover the row from the leftmost to the rightmost.
  FillTriangle<2, TFlatRule::OneSpan>(P1, P2, P3, Record);
  const std::vector<Span> Expected = {
      {9, 2, 7, {768, 1024, 1280, 1536}}, {5, 2, 7, {256, 512, 1280, 1536}}, {5, 9, 7, {256, 512, 768, 1024}}};
  EXPECT_EQ(Spans, Expected);
}

TEST(FillTriangle, OneAttributeSpanGetsColoursOfItsEnds) {
  std::vector<Span> Spans;
  FillTriangle<1, TFlatRule::OneSpan>(TScreenVertex<1>{50, 0, {62}}, TScreenVertex<1>{40, 2, {0}},
                                      TScreenVertex<1>{60, 2, {31}},
                                      [&](int16_t x1, int16_t x2, int16_t y, int16_t c1, int16_t c2) {
                                        Spans.push_back({x1, x2, y, {c1, c2}});
                                      });
  ASSERT_EQ(Spans.size(), 3u);
  EXPECT_EQ(Spans[0], (Span{50, 50, 0, {62 * 256, 62 * 256}}));
  EXPECT_EQ(Spans[1], (Span{45, 55, 1, {62 * 256 - 7936, 62 * 256 - 3968}}));
  EXPECT_EQ(Spans[2], (Span{40, 60, 2, {0, 31 * 256}}));
}

}  // namespace
