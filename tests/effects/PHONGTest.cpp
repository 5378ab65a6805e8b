// The Phong torus: its two ramps, the highlight maps, the map coordinates
// of a normal, the map run and what the frames show.
//
// The module's own routines are reached by compiling its source inside a
// namespace of this test (see GOURAUDTest.cpp); every header it includes
// comes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "DEMOVGA.h"
#include "Pipeline.h"
#include "effects/FrameHash.h"
#include "vga/Adapter.h"

namespace phong {
#include "../../src/effects/3d/PHONG.cpp"
}  // namespace phong

namespace {

TEST(PHONG, TwoRampsTheSecondOverTheFirstsTopEntries) {
  const vga::Screen f = testing_fx::RenderOrDie("PHONG", 1);
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(f.Dac[3 * i], i) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 1], i) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 2], 0) << "entry " << i;
  }
  const int Green[64] = {5,  6,  7,  8,  9,  10, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20, 21, 22, 23, 24,
                         25, 26, 27, 28, 29, 30, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 40, 41, 42, 43, 44,
                         45, 46, 47, 48, 49, 50, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 60, 61, 62};
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(f.Dac[3 * (60 + i)], i) << "entry " << 60 + i;
    EXPECT_EQ(f.Dac[3 * (60 + i) + 1], Green[i]) << "entry " << 60 + i;
    EXPECT_EQ(f.Dac[3 * (60 + i) + 2], i) << "entry " << 60 + i;
  }
  const vga::DacTable& Bios = vga::DefaultPalette();
  for (int i = 124; i < 256; ++i)
    EXPECT_TRUE(std::equal(&f.Dac[3 * i], &f.Dac[3 * i + 3], &Bios[3 * i])) << "entry " << i;
}

struct PhongMaps : ::testing::Test {
  void SetUp() override { phong::MakePhongMaps(); }
  void TearDown() override {
    FreeMem(phong::MapACD, 65536);
    FreeMem(phong::MapABC, 65536);
  }
  static int At(const uint8_t* m, int r, int c) { return m[256 * r + c]; }
};

// Peak 59 in the middle, 0 on row and column 0 and, within rounding, on
// row and column 255 too, so that a coordinate of 256 carried as 0 looks
// the same; symmetric; the second map 60 above the first.
TEST_F(PhongMaps, PeakRimSymmetryAndTheSecondMapsOffset) {
  const uint8_t* M1 = phong::MapABC;
  const uint8_t* M2 = phong::MapACD;
  EXPECT_EQ(At(M1, 128, 128), 59);
  EXPECT_EQ(At(M2, 128, 128), 119);
  EXPECT_EQ(*std::max_element(M1, M1 + 65536), 59);
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(At(M1, 0, k), 0) << k;
    EXPECT_EQ(At(M1, k, 0), 0) << k;
    EXPECT_EQ(At(M1, 255, k), At(M1, 0, k)) << k;
    EXPECT_EQ(At(M1, k, 255), At(M1, k, 0)) << k;
  }
  int Asymmetric = 0, Offset = 0;
  for (int r = 0; r < 256; ++r)
    for (int c = 0; c < 256; ++c) {
      Asymmetric += At(M1, r, c) != At(M1, c, r);
      Offset += At(M2, r, c) != At(M1, r, c) + 60;
    }
  EXPECT_EQ(Asymmetric, 0);
  EXPECT_EQ(Offset, 0);
  // Along the middle row: 59 P(c), with P(64) = 1/4.
  EXPECT_EQ(At(M1, 128, 64), 15);  // 14.75
  EXPECT_EQ(At(M1, 64, 64), 4);    // 3.6875
  EXPECT_EQ(At(M1, 128, 32), 1);   // 59 * sin(pi / 8)^4 = 1.26
}

// The normal is used as it is, pointing inward: U from its x, V from its
// y, 128 + 128 times the unit component, rounded.  A component of 1 gives
// 256, which an edge carries as 0.
TEST(PHONG, MapCoordinatesOfANormal) {
  const struct {
    TPoint3 Normal;
    int U, V;
  } Cases[] = {
      {{0, 0, 50}, 128, 128},   {{0, 0, -7}, 128, 128}, {{50, 0, 0}, 256, 128}, {{-50, 0, 0}, 0, 128},
      {{0, 50, 0}, 128, 256},   {{3, 4, 0}, 205, 230},  {{-3, 0, 4}, 51, 128},  // 128 - 76.8
      {{255, 0, 2}, 256, 128},                                                  // 0.99997: from 0.99609375 on, 256
      {{0, 127, 12}, 128, 255},                                                 // 0.99557 gives 255.43
  };
  TPoint3 Normals[1];
  TPoint3 Points[1] = {{-30, 40, 7}};
  phong::RotNormals = Normals;
  phong::RotVerts = Points;
  for (const auto& c : Cases) {
    Normals[0] = c.Normal;
    const TScreenVertex<2> M = phong::Corner(0);
    EXPECT_EQ(M.Attr[0], c.U) << c.Normal.X << " " << c.Normal.Y;
    EXPECT_EQ(M.Attr[1], c.V) << c.Normal.X << " " << c.Normal.Y;
    EXPECT_EQ(M.Column, 130);
    EXPECT_EQ(M.Row, 60);
  }
  phong::RotNormals = nullptr;
  phong::RotVerts = nullptr;
  EXPECT_EQ(Fixed88(256), 0);
}

// A run reads the map at row U div 256, column V div 256 (signed), so
// a V of 128 and more is a negative word: the index falls a row back and,
// with a fraction, a column on.  Runs cover |x2 - x1| + 2 pixels.
TEST(PHONG, MapSpanIndexAndLength) {
  std::vector<uint8_t> Map(65536), Screen(65536, 0xEE);
  for (int i = 0; i < 65536; ++i) Map[i] = static_cast<uint8_t>(i * 37 >> 3);
  uint8_t* Saved = Virt;
  Virt = Screen.data();
  phong::SpanMap = Map.data();
  const struct {
    int16_t U, V;
    int Row, Column;
  } Cases[] = {
      {10 * 256, 100 * 256 + 128, 10, 100},
      {10 * 256 + 255, 127 * 256 + 255, 10, 127},
      {10 * 256, static_cast<int16_t>(200 * 256), 9, 200},
      {10 * 256, static_cast<int16_t>(200 * 256 + 128), 9, 201},
      {0, static_cast<int16_t>(128 * 256 + 1), 255, 129},
  };
  for (const auto& c : Cases) {
    std::fill(Screen.begin(), Screen.end(), 0xEE);
    phong::MapSpan(7, 5, 3, c.U, c.V, c.U, c.V);
    const uint8_t Expected = Map[256 * c.Row + c.Column];
    for (int x = 5; x <= 8; ++x) EXPECT_EQ(Screen[320 * 3 + x], Expected) << c.U << ", " << c.V;
    EXPECT_EQ(Screen[320 * 3 + 4], 0xEE);
    EXPECT_EQ(Screen[320 * 3 + 9], 0xEE);
  }
  // Across a run the coordinates step by the truncated difference / n.
  std::fill(Screen.begin(), Screen.end(), 0xEE);
  phong::MapSpan(0, 3, 0, 4 * 256, 0, 8 * 256, 0);  // rows 4, 5, 6, 7, 8
  for (int x = 0; x <= 4; ++x) EXPECT_EQ(Screen[x], Map[256 * (4 + x)]) << "column " << x;
  Virt = Saved;
  phong::SpanMap = nullptr;
}

// The first triangle of a face reads 0 .. 59, the second 60 .. 119, so no
// pixel shows 120 .. 123; both halves show in every frame.
TEST(PHONG, FramesShowBothRampsAndNoMore) {
  for (const int Frame : {1, 40, 121, 360}) {
    const vga::Screen f = testing_fx::RenderOrDie("PHONG", Frame);
    int First = 0, Second = 0;
    for (int p = 0; p < 64000; ++p) {
      const int v = f.Pixels[p];
      EXPECT_LE(v, 119) << "frame " << Frame << " pixel " << p;
      First += v >= 1 && v <= 59;
      Second += v >= 60;
    }
    EXPECT_GT(First, 3000) << "frame " << Frame;
    EXPECT_GT(Second, 3000) << "frame " << Frame;
  }
}

}  // namespace
