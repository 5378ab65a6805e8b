// The Gouraud torus: its palette, the run rule, the vertex shades and what
// the frames of a whole angle cycle show.
//
// The module's own routines are reached by compiling its source inside a
// namespace of this test: its anonymous namespace then holds GouraudSpan,
// VertexShade and the table pointers, and the copy's start-up step does not
// clash with the program's.  Every header the module includes is included
// here first, so that none of them opens inside that namespace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DEMOVGA.h"
#include "Pipeline.h"
#include "effects/FrameHash.h"
#include "vga/Adapter.h"

namespace gouraud {
#include "../../src/effects/3d/GOURAUD.cpp"
}  // namespace gouraud

namespace {

// Points Virt at a screen of the test's own while a case draws.
struct GouraudScreen : ::testing::Test {
  std::vector<uint8_t> Screen = std::vector<uint8_t>(65536, 0xEE);
  uint8_t* Saved = nullptr;
  void SetUp() override {
    Saved = Virt;
    Virt = Screen.data();
  }
  void TearDown() override { Virt = Saved; }
  std::vector<int> Row(int y, int x1, int x2) const {
    return {Screen.begin() + 320 * y + x1, Screen.begin() + 320 * y + x2 + 1};
  }
};

// A run covers |x2 - x1| + 2 pixels, left to right, each end's colour at
// its own end; the step is truncated, so the colour only nears the right
// end's.  0xEE is the untouched screen.
TEST_F(GouraudScreen, GouraudSpanRuns) {
  const struct {
    int16_t X1, X2, C1, C2;
    std::vector<int> Pixels;  // columns 99 .. 106
  } Cases[] = {
      {100, 103, 10 * 256, 16 * 256, {0xEE, 10, 11, 13, 14, 16, 0xEE, 0xEE}},
      {103, 100, 16 * 256, 10 * 256, {0xEE, 10, 11, 13, 14, 16, 0xEE, 0xEE}},
      // 7 / 5 truncates to 1: the colour creeps by a 256th per pixel.
      {100, 104, 10 * 256, 10 * 256 + 7, {0xEE, 10, 10, 10, 10, 10, 10, 0xEE}},
      {102, 102, 62 * 256, 62 * 256, {0xEE, 0xEE, 0xEE, 62, 62, 0xEE, 0xEE, 0xEE}},
      // Darkening: -1,536 / 6 = -256 exactly, one shade per pixel.
      {100, 105, 6 * 256, 0, {0xEE, 6, 5, 4, 3, 2, 1, 0}},
      // -512 / 3 truncates toward zero to -170, so the extra pixel keeps
      // 258 and shade 1 (rounded down, -171, it would fall to 255, 0).
      {100, 102, 3 * 256, 256, {0xEE, 3, 2, 1, 1, 0xEE, 0xEE, 0xEE}},
  };
  for (const auto& c : Cases) {
    std::fill(Screen.begin(), Screen.end(), 0xEE);
    gouraud::GouraudSpan(c.X1, c.X2, 50, c.C1, c.C2);
    EXPECT_EQ(Row(50, 99, 106), c.Pixels) << c.X1 << " .. " << c.X2;
  }
}

// Runs of every length up to 40, either way round, against the running
// colour of the rule: c from the left end's colour, stepping by the
// truncated quotient after each pixel.
TEST_F(GouraudScreen, EveryLengthGetsTheRunningColour) {
  for (int Len = 0; Len <= 40; ++Len) {
    for (const bool Reversed : {false, true}) {
      if (Reversed && Len == 0) continue;  // one column: nothing to swap
      std::fill(Screen.begin(), Screen.end(), 0xEE);
      const int16_t L = 10 * 256 + 77, R = 60 * 256 - 5;
      if (Reversed) gouraud::GouraudSpan(static_cast<int16_t>(100 + Len), 100, 3, R, L);
      else gouraud::GouraudSpan(100, static_cast<int16_t>(100 + Len), 3, L, R);
      const int16_t Step = static_cast<int16_t>((R - L) / (Len + 1));
      int16_t C = L;
      for (int k = 0; k <= Len + 1; ++k) {
        EXPECT_EQ(Screen[320 * 3 + 100 + k], C / 256) << Len << " " << k;
        C = static_cast<int16_t>(C + Step);
      }
      EXPECT_EQ(Screen[320 * 3 + 99], 0xEE);
      EXPECT_EQ(Screen[320 * 3 + 100 + Len + 2], 0xEE) << Len;
    }
  }
}

// The offset is a 16-bit one: a run past the segment's end goes on at its
// start instead of leaving the block.
TEST_F(GouraudScreen, GouraudSpanOffsetWraps) {
  gouraud::GouraudSpan(254, 256, 204, 5 * 256, 5 * 256);  // at 65,534
  EXPECT_EQ(Screen[65534], 5);
  EXPECT_EQ(Screen[65535], 5);
  EXPECT_EQ(Screen[0], 5);
  EXPECT_EQ(Screen[1], 5);
  EXPECT_EQ(Screen[2], 0xEE);
}

// The normals point inward: the shade is the z of the turned-round unit
// normal, times 62, rounded, and 0 for anything turned away.
TEST(GOURAUD, VertexShadeOfAnInwardNormal) {
  const struct {
    TPoint3 Normal;
    int Shade;
  } Cases[] = {
      {{0, 0, -40}, 62},                       // straight at the viewer
      {{0, 0, 40}, 0},                         // straight away
      {{40, 0, 0}, 0},                         // across the view
      {{0, -7, 0}, 0},      {{3, 0, -4}, 50},  // 0.8 * 62 = 49.6
      {{0, -5, -5}, 44},                       // 43.84
      {{-120, 0, -50}, 24},                    // 50 / 130 * 62 = 23.85
      {{1, 1, 1}, 0},
  };
  TPoint3 Normals[1];
  gouraud::RotNormals = Normals;
  for (const auto& c : Cases) {
    Normals[0] = c.Normal;
    EXPECT_EQ(gouraud::VertexShade(0), c.Shade) << c.Normal.X << " " << c.Normal.Y << " " << c.Normal.Z;
  }
  gouraud::RotNormals = nullptr;
}

// Over a whole cycle of 360 frames every vertex shade lies in 0 .. 62 and
// both ends occur: 62 where an averaged normal points at the viewer.
TEST(GOURAUD, ShadesOfACycleSpan0To62) {
  TPoint3 Verts[TorusCount], RotVerts[TorusCount];
  TPoint3 FaceNormals[TorusCount], VertNormals[TorusCount];
  TPoint3 RotNormals[TorusCount];
  TFace4 Faces[TorusCount];
  BuildTorus(Verts, Faces);
  MakeNormals(Verts, Faces, FaceNormals, VertNormals);
  gouraud::RotNormals = RotNormals;
  uint16_t x = 0, y = 0, z = 0;
  int Lowest = 255, Highest = 0;
  for (int Frame = 1; Frame <= 360; ++Frame) {
    RotateAll(x, y, z, TorusCount, Verts, RotVerts, VertNormals, RotNormals);
    StepAngle(x, 6);
    StepAngle(y, 4);
    StepAngle(z, 5);
    for (int v = 0; v < TorusCount; ++v) {
      const int s = gouraud::VertexShade(v);
      Lowest = std::min(Lowest, s);
      Highest = std::max(Highest, s);
    }
  }
  gouraud::RotNormals = nullptr;
  EXPECT_EQ(Lowest, 0);
  EXPECT_EQ(Highest, 62);
}

TEST(GOURAUD, PaletteIsTheYellowRamp) {
  const vga::Screen f = testing_fx::RenderOrDie("GOURAUD", 1);
  const vga::DacTable& Bios = vga::DefaultPalette();
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = &f.Dac[3 * i];
    if (i >= 1 && i <= 64) {
      const int v = i & 63;  // 64 reaches the DAC as 0
      EXPECT_EQ(e[0], v) << "entry " << i;
      EXPECT_EQ(e[1], v) << "entry " << i;
      EXPECT_EQ(e[2], 0) << "entry " << i;
    } else {
      EXPECT_TRUE(std::equal(e, e + 3, &Bios[3 * i])) << "entry " << i;
    }
  }
}

// The first frame shows the ring flat: the outer rim (vertex 0 at column
// 255) and the inner one are dark, the top of the tube bright; the runs'
// extra pixel ends at column 256.  Later frames are cleared first, keep to
// shades 0 .. 62 and to the columns the torus can reach.
TEST(GOURAUD, FramesShowTheShadedTorus) {
  const vga::Screen First = testing_fx::RenderOrDie("GOURAUD", 1);
  const auto Px = [](const vga::Screen& f, int x, int y) { return static_cast<int>(f.Pixels[320 * y + x]); };
  EXPECT_LE(Px(First, 255, 100), 5);
  EXPECT_GT(Px(First, 160 + 65, 100), 50);  // the tube's top
  EXPECT_EQ(Px(First, 160, 100), 0);        // the hole
  EXPECT_EQ(Px(First, 256, 100), 0);
  for (const int Frame : {1, 2, 16, 100, 250, 360}) {
    const vga::Screen f = testing_fx::RenderOrDie("GOURAUD", Frame);
    int Lit = 0;
    for (int p = 0; p < 64000; ++p) {
      const int v = f.Pixels[p];
      if (v == 0) continue;
      ++Lit;
      EXPECT_LE(v, 62) << "frame " << Frame << " pixel " << p;
      const int x = p % 320;
      EXPECT_TRUE(x >= 160 - 95 && x <= 160 + 96) << "frame " << Frame << " pixel " << p;
    }
    EXPECT_GT(Lit, 8000) << "frame " << Frame;
    EXPECT_LT(Lit, 32000) << "frame " << Frame;  // no smear is left
  }
}

}  // namespace
