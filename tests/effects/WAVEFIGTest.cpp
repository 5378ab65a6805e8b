// The wave figure: its tables, the rows' widths and front corners, the
// two sides' texture bands, the noise texture and the frames.
//
// The module's own routines are reached by compiling its source inside a
// namespace of this test (see GOURAUDTest.cpp); every header it includes
// comes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DEMOVGA.h"
#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Runtime.h"

namespace wavefig {
#include "../../src/effects/3d/WAVEFIG.cpp"
}  // namespace wavefig

namespace {

TEST(WAVEFIG, SineTables) {
  wavefig::MakeTables();
  const struct {
    int K, Sin, Cos;
  } Cases[] = {{0, 0, 1024},    {32, 724, 724}, {64, 1024, 0},    {128, 0, -1024},
               {192, -1024, 0}, {1, 25, 1024},  {200, -1004, 200}};
  for (const auto& c : Cases) {
    EXPECT_EQ(wavefig::SinTab[c.K], c.Sin) << c.K;
    EXPECT_EQ(wavefig::CosTab[c.K], c.Cos) << c.K;
  }
}

// The turn's sine has a period of 424 entries.  Around its tops the
// rounded value is 256, kept as the byte 0; around its bottoms it is 0.
TEST(WAVEFIG, TwistTabZeroRanges) {
  wavefig::MakeTables();
  std::vector<int> Zeros;
  for (int k = 0; k < 1024; ++k)
    if (wavefig::TwistTab[k] == 0) Zeros.push_back(k);
  std::vector<int> Expected;
  for (const int From : {101, 313, 525, 737, 949})
    for (int k = From; k <= From + 10; ++k) Expected.push_back(k);
  EXPECT_EQ(Zeros, Expected);
  EXPECT_EQ(wavefig::TwistTab[0], 128);
  EXPECT_EQ(wavefig::TwistTab[100], 255);
  EXPECT_EQ(wavefig::TwistTab[212], 128);
  EXPECT_EQ(wavefig::TwistTab[424], 128);
  EXPECT_EQ(wavefig::TwistTab[1023], 195);
}

struct WaveRings : ::testing::Test {
  std::vector<wavefig::TRing> Tab = std::vector<wavefig::TRing>(200);
  void SetUp() override {
    wavefig::MakeTables();
    wavefig::RingTab = Tab.data();
  }
  void TearDown() override { wavefig::RingTab = nullptr; }
};

// The width w grows by one per row to 100 at row 100 and shrinks again:
// rows 1 and 199 (w = 1) and 200 (w = 0) have every X at 0.  With the
// turn 0 (TwistTab entries 101 .. 111) the square is unturned.
TEST_F(WaveRings, WidthsOfTheRows) {
  wavefig::MakeRings(2);  // row 100 uses entry 101
  for (const int J : {1, 199, 200})
    for (int K = 0; K < 4; ++K) EXPECT_EQ(Tab[J - 1].X[K], 0) << "row " << J;
  const wavefig::TRing& Wide = Tab[99];
  const int16_t X[4] = {-55, 55, 55, -55};  // 5000 / 90 = 55.6
  const int16_t Z[4] = {-33, -33, 33, 33};  // 5000 / 150
  for (int K = 0; K < 4; ++K) {
    EXPECT_EQ(Wide.X[K], X[K]) << "corner " << K + 1;
    EXPECT_EQ(Wide.Z[K], Z[K]) << "corner " << K + 1;
  }
  // Row 50 (w = 50) uses entry 51, a turn of 216 256ths (sin -851, cos
  // 569): corner 1 (-50, -50) turns to (14,100 / 1,024, -71,000 / 1,024)
  // = (13, -69), truncated, giving X = 650 / 90 = 7 and Z = -3,450 / 150.
  EXPECT_EQ(wavefig::TwistTab[51], 216);
  EXPECT_EQ(Tab[49].X[0], 7);
  EXPECT_EQ(Tab[49].Z[0], -23);
}

// A screen and a texture of the test's own; texel p is the low byte of
// 7 p, so that every texel read shows which it was.
struct WaveDrawing : WaveRings {
  std::vector<uint8_t> Screen = std::vector<uint8_t>(65536, 0);
  std::vector<uint8_t> Tex = std::vector<uint8_t>(65536);
  uint8_t* Saved = nullptr;
  void SetUp() override {
    WaveRings::SetUp();
    for (int p = 0; p < 65536; ++p) Tex[p] = static_cast<uint8_t>(7 * p);
    wavefig::WaveTex = Tex.data();
    Saved = Virt;
    Virt = Screen.data();
  }
  void TearDown() override {
    Virt = Saved;
    wavefig::WaveTex = nullptr;
    WaveRings::TearDown();
  }
  int Px(int x, int y) const { return Screen[320 * y + x]; }
  int Texel(int p) const { return static_cast<uint8_t>(Tex[p] + 190); }
};

// Left to right a side reads from its band's start leftward, by up to 28
// texels; given right to left it reads from 14 before to 14 after.  A side
// of one column shows the band's start.
TEST_F(WaveDrawing, SidesReadTheirBands) {
  // Side 1 (of 0 .. 3) has its band from column 250.
  const int Band = 320 * 10 + 250;
  wavefig::DrawSide(10, 0, 9, 1);  // step -28,672 / 10 = -2,867
  const int Left[10] = {0, -2, -5, -8, -11, -13, -16, -19, -22, -25};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Px(150 + k, 10), Texel(Band + Left[k])) << k;
  EXPECT_EQ(Px(160, 10), 0);
  wavefig::DrawSide(11, 9, 0, 1);  // from -14,336 by 2,867
  const int Back[10] = {-14, -11, -8, -5, -2, 0, 2, 5, 8, 11};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Px(150 + k, 11), Texel(Band + 320 + Back[k])) << k;
  wavefig::DrawSide(12, -30, -30, 3);
  EXPECT_EQ(Px(120, 12), Texel(320 * 12 + 150 + 200));
  EXPECT_EQ(Px(119, 12), 0);
  EXPECT_EQ(Px(121, 12), 0);
}

// On row 100 with the turn 0, corners 3 and 4 tie for the front; corner 3,
// the first, is taken, so sides 2 and 3 are drawn: side 3 runs right to
// left from column 205 to 95 and is drawn last.  Row 1 is a single pixel.
TEST_F(WaveDrawing, FrontCornerTakesTheFirstOfATie) {
  wavefig::MakeRings(2);
  wavefig::DrawRings();
  const int Band3 = 320 * 100 + 150 + 150;
  EXPECT_EQ(Px(95, 100), Texel(Band3 - 14));
  EXPECT_EQ(Px(205, 100), Texel(Band3 + 13));  // 110 steps of 258
  EXPECT_EQ(Px(94, 100), 0);
  EXPECT_EQ(Px(206, 100), 0);
  for (int x = 0; x < 320; ++x) {
    if (x != 150) {
      EXPECT_EQ(Px(x, 1), 0) << x;
    }
  }
  EXPECT_NE(Px(150, 1), 0);
}

TEST(WAVEFIG, PaletteBands) {
  const vga::Screen f = testing_fx::RenderOrDie("WAVEFIG", 1);
  const vga::DacTable& Bios = vga::DefaultPalette();
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = &f.Dac[3 * i];
    if (i >= 191 && i <= 254) {
      const int k = i - 190;
      EXPECT_EQ(e[0], 2 * k % 64) << "entry " << i;
      EXPECT_EQ(e[1], 7 * k % 64) << "entry " << i;
      EXPECT_EQ(e[2], 3 * k % 64) << "entry " << i;
    } else {
      EXPECT_TRUE(std::equal(e, e + 3, &Bios[3 * i])) << "entry " << i;
    }
  }
}

// 10,001 texels of noise, two numbers each; smoothing leaves the texture
// past offset 64,000 untouched and 0.
TEST(WAVEFIG, NoiseTexture) {
  vga::ResetRuntime();
  for (int i = 0; i < 20002; ++i) vga::Random(255);
  const uint32_t Expected = vga::RandSeed();
  vga::ResetRuntime();
  wavefig::MakeWaveTex();
  EXPECT_EQ(vga::RandSeed(), Expected);
  const uint8_t* T = wavefig::WaveTex;
  EXPECT_TRUE(std::all_of(T + 64001, T + 65536, [](uint8_t v) { return v == 0; }));
  int Lit = 0;
  for (int p = 0; p < 64000; ++p) Lit += T[p] != 0;
  EXPECT_GT(Lit, 32000);  // the specks are smoothed into clouds
  FreeMem(wavefig::WaveTex, wavefig::WaveTexSize);
}

// Rows 0 and 1 .. 200 outside the figure stay cleared; the figure keeps
// within 100 * 71 / 90 columns of the axis; the wave repeats after 1,024
// frames.
TEST(WAVEFIG, FramesOfTheWave) {
  for (const int Frame : {1, 100, 342}) {
    const vga::Screen f = testing_fx::RenderOrDie("WAVEFIG", Frame);
    for (int x = 0; x < 320; ++x) EXPECT_EQ(f.Pixels[x], 0);
    for (int y = 1; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (std::abs(x - 150) > 79) {
          EXPECT_EQ(f.Pixels[320 * y + x], 0) << x << ", " << y;
        }
  }
  EXPECT_EQ(testing_fx::HashFrame(testing_fx::RenderOrDie("WAVEFIG", 1)),
            testing_fx::HashFrame(testing_fx::RenderOrDie("WAVEFIG", 1025)));
}

}  // namespace
