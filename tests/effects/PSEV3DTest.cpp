// The spindle: its palette, the ring geometry with its halves, the picture
// it carries, and the turn that repeats every 128 frames.
//
// The module's own routines are reached by compiling its source inside a
// namespace of this test (see GOURAUDTest.cpp); every header it includes
// comes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"
#include "effects/FrameHash.h"
#include "vga/Runtime.h"

namespace psev3d {
#include "../../src/effects/3d/PSEV3D.cpp"
}  // namespace psev3d

namespace {

constexpr testing_fx::PaletteCheck Checks[] = {
    {0, 0, 0, 0},   {1, 2, 1, 0},   {64, 62, 0, 0}, {100, 39, 36, 0},
    {128, 0, 0, 0}, {192, 2, 0, 0}, {200, 3, 8, 0}, {255, 62, 63, 0},
};

TEST(PSEV3D, PaletteOfARedSineAndAGreenSaw) {
  const vga::Screen f = testing_fx::RenderOrDie("PSEV3D", 1);
  testing_fx::ExpectPalette(f, Checks);
}

struct Spindle : ::testing::Test {
  void SetUp() override { psev3d::MakeFigure(); }
  void TearDown() override {
    FreeMem(psev3d::FigRot, psev3d::FigSize);
    FreeMem(psev3d::FigTab, psev3d::FigSize);
  }
  static psev3d::TFigPoint At(int a, int b) { return psev3d::Fig(psev3d::FigTab, a, b); }
};

// Ring a has radius a up to 100, then 200 - a; point b sits at b pi / 15.
// An odd radius times cos 60 degrees lies at a half: the extended cosine
// of 5 pi / 15 and 25 pi / 15 comes out exactly 1/2 (ties to even), that
// of 10 pi / 15 a hair above -1/2 and that of 20 pi / 15 a hair below.
TEST_F(Spindle, RingsAndTheirHalves) {
  const struct {
    int A, B, X, Y;
  } Cases[] = {
      {100, 30, 100, 0}, {100, 15, -100, 0}, {100, 8, -10, 99}, {100, 23, 10, -99}, {1, 30, 1, 0},   {1, 16, -1, 0},
      {101, 30, 99, 0},  {199, 15, -1, 0},   {50, 3, 40, 29},   {1, 5, 0, 1},       {3, 5, 2, 3},    {5, 5, 2, 4},
      {1, 25, 0, -1},    {7, 25, 4, -6},     {1, 10, 0, 1},     {3, 10, -1, 3},     {1, 20, -1, -1}, {3, 20, -2, -3},
  };
  for (const auto& c : Cases) {
    EXPECT_EQ(At(c.A, c.B).X, c.X) << "ring " << c.A << " point " << c.B;
    EXPECT_EQ(At(c.A, c.B).Y, c.Y) << "ring " << c.A << " point " << c.B;
  }
  for (int b = 1; b <= 30; ++b) {
    EXPECT_EQ(At(200, b).X, 0);
    EXPECT_EQ(At(200, b).Y, 0);
    // The figure is the same above and below ring 100.
    EXPECT_EQ(At(60, b).X, At(140, b).X);
    EXPECT_EQ(At(60, b).Y, At(140, b).Y);
  }
}

// The dots take 50,000 numbers of the shared generator, and nothing else
// of the effect draws one.
TEST(PSEV3D, PictureTakes50000Numbers) {
  vga::ResetRuntime();
  for (int i = 0; i < 50000; ++i) vga::Random(256);
  const uint32_t Expected = vga::RandSeed();
  testing_fx::RenderOrDie("PSEV3D", 3);
  EXPECT_EQ(vga::RandSeed(), Expected);
}

// At angle 0 the points are where they rest: only points 16 to 29 lie in
// front, so ring 100 spans columns 160 - 98 to 160 + 98, and no ring comes
// past 60 .. 260.  Row 0 stays cleared.  A full turn takes 128 frames.
TEST(PSEV3D, FramesOfTheTurn) {
  const vga::Screen First = testing_fx::RenderOrDie("PSEV3D", 1);
  int Left = 320, Right = -1;
  for (int x = 0; x < 320; ++x) {
    if (First.Pixels[320 * 100 + x] != 0) {
      Left = std::min(Left, x);
      Right = std::max(Right, x);
    }
  }
  EXPECT_EQ(Left, 62);
  EXPECT_EQ(Right, 258);
  for (const int Frame : {1, 17, 40, 100}) {
    const vga::Screen f = testing_fx::RenderOrDie("PSEV3D", Frame);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool Inside = y >= 1 && std::abs(x - 160) <= 100;
        if (!Inside) {
          EXPECT_EQ(f.Pixels[320 * y + x], 0) << x << ", " << y;
        }
      }
    }
  }
  const vga::Screen Again = testing_fx::RenderOrDie("PSEV3D", 129);
  EXPECT_EQ(testing_fx::HashFrame(First), testing_fx::HashFrame(Again));
  const vga::Screen Half = testing_fx::RenderOrDie("PSEV3D", 65);
  EXPECT_NE(testing_fx::HashFrame(First), testing_fx::HashFrame(Half));
}

// The picture: three smoothings soften the text's blocks of 150 to at
// most 118 and the dots of 100 to faint specks; above 80 there is only
// text, on picture rows 40 to 86.  Past offset 64,000 the smoothing never
// writes, and the dots there stay 100.
TEST(PSEV3D, PictureCarriesTheText) {
  vga::ResetRuntime();
  psev3d::MakeSurfPic();
  const uint8_t* Pic = psev3d::SurfPic;
  int Text = 0, Brightest = 0, Raw = 0;
  for (int p = 64001; p < 65536; ++p) Raw += Pic[p] == 100;
  EXPECT_GT(Raw, 100);
  for (int p = 0; p <= 64000; ++p) {
    Brightest = std::max<int>(Brightest, Pic[p]);
    if (Pic[p] <= 80) continue;
    ++Text;
    EXPECT_TRUE(p >= 40 * 320 && p < 87 * 320) << "offset " << p;
  }
  EXPECT_GT(Text, 1000);
  EXPECT_EQ(Brightest, 118);
  FreeMem(psev3d::SurfPic, 65536);
}

}  // namespace
