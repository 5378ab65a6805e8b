// The texture-mapped cube: its palette, the ring texture with its spare
// byte, the texture run and face 1 at rest.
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

namespace texmap {
#include "../../src/effects/3d/TEXMAP.cpp"
}  // namespace texmap

namespace {

// Red is 60 sin(i pi / 128) and green 60 sin(i pi / 256), rounded; the
// DAC shows a negative red as 64 plus it.
constexpr testing_fx::PaletteCheck Checks[] = {
    {1, 1, 1, 0},     {32, 42, 23, 0},  {64, 60, 42, 0}, {100, 38, 56, 0}, {128, 0, 60, 0},
    {129, 63, 60, 0}, {160, 22, 55, 0}, {192, 4, 42, 0}, {208, 9, 33, 0},  {255, 63, 1, 0},
};

TEST(TEXMAP, PaletteHasTwoRedHumpsOverOneOfGreen) {
  const vga::Screen f = testing_fx::RenderOrDie("TEXMAP", 1);
  testing_fx::ExpectPalette(f, Checks);
  const vga::DacTable& Bios = vga::DefaultPalette();
  EXPECT_TRUE(std::equal(&f.Dac[0], &f.Dac[3], &Bios[0]));
}

struct CubeTexture : ::testing::Test {
  void SetUp() override { texmap::MakeCubeTexture(); }
  void TearDown() override { FreeMem(texmap::CubeTexture, texmap::TextureSize); }
  static int At(int r, int c) { return texmap::CubeTexture[50 * r + c]; }
};

TEST_F(CubeTexture, RingsOfTheSquaredDistanceOverSix) {
  const struct {
    int Row, Column, Texel;
  } Cases[] = {
      {25, 25, 0},  {25, 26, 0},   {25, 27, 0},  {25, 28, 1},  {0, 0, 208},  {50, 0, 208},
      {0, 49, 200}, {50, 49, 200}, {25, 0, 104}, {0, 25, 104}, {10, 40, 75}, {1, 0, 200},
  };
  for (const auto& c : Cases) EXPECT_EQ(At(c.Row, c.Column), c.Texel) << c.Row << ", " << c.Column;
  EXPECT_EQ(*std::max_element(texmap::CubeTexture, texmap::CubeTexture + 2550), 208);
  // The corner (50, 50) reads one past the table: the spare byte, 0.
  EXPECT_EQ(texmap::CubeTexture[2550], 0);
}

// A run covers x1 .. x2, no extra pixel, drawn left to right with the ends
// exchanged when needed; the texel is (v div 256) * 50 + (u div 256).
// Rows outside the screen are skipped.
TEST_F(CubeTexture, TexSpanRuns) {
  std::vector<uint8_t> Screen(65536, 0xEE);
  uint8_t* Saved = Virt;
  Virt = Screen.data();
  // u 0 -> 50 over 5 pixels: steps of 2,560, columns 0, 10, 20, 30, 40.
  texmap::TexSpan(20, 24, 7, 0, 25 * 256, 50 * 256, 25 * 256);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Screen[320 * 7 + 20 + k], At(25, 10 * k)) << k;
  EXPECT_EQ(Screen[320 * 7 + 19], 0xEE);
  EXPECT_EQ(Screen[320 * 7 + 25], 0xEE);
  // Given right to left: the same run from the other end's coordinates.
  texmap::TexSpan(34, 30, 8, 50 * 256, 25 * 256, 0, 25 * 256);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Screen[320 * 8 + 30 + k], At(25, 10 * k)) << k;
  // v down the rows of a column: 0 -> 50 over 3 pixels, 4,266 a step.
  texmap::TexSpan(40, 42, 9, 3 * 256, 0, 3 * 256, 50 * 256);
  EXPECT_EQ(Screen[320 * 9 + 40], At(0, 3));
  EXPECT_EQ(Screen[320 * 9 + 41], At(16, 3));
  EXPECT_EQ(Screen[320 * 9 + 42], At(33, 3));
  // u of 50 is the first texel of the next row.
  texmap::TexSpan(50, 50, 10, 50 * 256, 7 * 256, 50 * 256, 7 * 256);
  EXPECT_EQ(Screen[320 * 10 + 50], At(8, 0));
  const std::vector<uint8_t> Before = Screen;
  texmap::TexSpan(0, 300, -1, 0, 0, 0, 0);
  texmap::TexSpan(0, 300, 200, 0, 0, 0, 0);
  EXPECT_TRUE(Screen == Before);
  Virt = Saved;
}

// At rest only face 1 (z = 50) faces the viewer, filling columns 110 to
// 210 and rows 50 to 150.  Corner a (110, 150) carries texture point
// (0, 0), b (110, 50) (50, 0), c (210, 50) (50, 50), d (210, 150) (0, 50):
// u runs up the face, v across it.
TEST(TEXMAP, FaceOneAtRest) {
  const vga::Screen f = testing_fx::RenderOrDie("TEXMAP", 1);
  const auto Px = [&](int x, int y) { return static_cast<int>(f.Pixels[320 * y + x]); };
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (x < 110 || x > 210 || y < 50 || y > 150) {
        ASSERT_EQ(Px(x, y), 0) << x << ", " << y;
      }
    }
  }
  texmap::MakeCubeTexture();
  const auto Texel = [](int r, int c) { return static_cast<int>(texmap::CubeTexture[50 * r + c]); };
  EXPECT_EQ(Px(110, 150), Texel(0, 0));
  EXPECT_EQ(Px(110, 50), Texel(1, 0));  // u = 50
  EXPECT_EQ(Px(210, 50), 0);            // (50, 50): the spare byte
  // The bottom run ends short of its right end's v = 50: 100 steps of
  // 12,800 / 101 = 126 reach 49.
  EXPECT_EQ(Px(210, 150), Texel(49, 0));
  EXPECT_EQ(Px(160, 100), Texel(25, 25));
  // Row 100 is 50 rows from both apexes: u = 25, and v steps by
  // 6,400 / 51 = 125 from 0 at column 110 and from 25 at column 160, where
  // the second triangle, drawn later, starts.
  const struct { int Column, V; } Row100[] = {{110, 0}, {124, 6}, {159, 24}, {160, 25}, {180, 34}, {210, 49}};
  for (const auto& c : Row100) EXPECT_EQ(Px(c.Column, 100), Texel(c.V, 25)) << "column " << c.Column;
  FreeMem(texmap::CubeTexture, texmap::TextureSize);
}

}  // namespace
