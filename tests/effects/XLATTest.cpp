// Effects on a lookup table: the palette from two trading counters, the ray
// tables and the angle band, and frames against the table and texture as
// they are defined, across the wrap of the frame offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Runtime.h"

namespace {

using vga::Pi;

int32_t RaySin(int a) { return vga::Round(100000 * std::sin(static_cast<long double>(2 * a) * Pi / 2360)); }
int32_t RayCos(int a) { return vga::Round(100000 * std::cos(static_cast<long double>(2 * a) * Pi / 2360)); }

// The texture column of angle a: a * 320 in 16 bits, read as signed.
int32_t Band(int a) { return static_cast<int16_t>(static_cast<uint16_t>(a * 320)) / 2360; }

TEST(Xlat, RayTablesAndTheAngleBand) {
  struct Ray {
    int a, Sin, Cos;
  };
  constexpr Ray Rays[] = {
      {0, 0, 100000},     {1, 266, 100000},   {295, 70711, 70711}, {590, 100000, 0},
      {1180, 0, -100000}, {1770, -100000, 0}, {2360, 0, 100000},
  };
  for (const Ray& r : Rays) {
    EXPECT_EQ(RaySin(r.a), r.Sin) << "angle " << r.a;
    EXPECT_EQ(RayCos(r.a), r.Cos) << "angle " << r.a;
  }
  struct BandCase {
    int a, v;
  };
  constexpr BandCase Bands[] = {{0, 0}, {7, 0}, {8, 1}, {102, 13}, {103, -13}, {204, 0}, {205, 0}, {2360, -13}};
  for (const BandCase& b : Bands) EXPECT_EQ(Band(b.a), b.v) << "angle " << b.a;
  for (int a = 0; a <= 2360; ++a) {
    EXPECT_GE(Band(a), -13) << "angle " << a;
    EXPECT_LE(Band(a), 13) << "angle " << a;
  }
}

// Even entry 2k: grey 21 k; odd entry 2k + 1: red 21 k + 20, green and blue
// 21 k + 1; bytes, of which the DAC keeps 6 bits.
TEST(Xlat, PaletteFromTwoTradingCounters) {
  const vga::Screen f = testing_fx::RenderOrDie("XLAT", 1);
  for (int i = 0; i <= 64; ++i) {
    const int k = i / 2;
    const int R = (i % 2 == 0 ? 21 * k : 21 * k + 20) % 256 % 64;
    const int G = (i % 2 == 0 ? 21 * k : 21 * k + 1) % 256 % 64;
    EXPECT_EQ(f.Dac[3 * i], R) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 1], G) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 2], G) << "entry " << i;
  }
  constexpr testing_fx::PaletteCheck Checks[] = {
      {0, 0, 0, 0}, {1, 20, 1, 1}, {6, 63, 63, 63}, {7, 19, 0, 0}, {13, 18, 63, 63}};
  testing_fx::ExpectPalette(f, Checks);
  const vga::DacTable& bios = vga::DefaultPalette();
  for (int i = 65 * 3; i < 768; ++i) EXPECT_EQ(f.Dac[i], bios[i]) << "DAC byte " << i;
}

// The table as the rays define it, the last ray to reach a pixel winning.
std::vector<uint16_t> RayTable() {
  std::vector<uint16_t> t(64000, 0);
  for (int a = 0; a <= 2360; ++a) {
    for (int32_t r = 0; r <= 201; ++r) {
      const int32_t x = (200 - r) * RayCos(a) / 100000 + 160;
      const int32_t y = (200 - r) * RaySin(a) / 100000 + 100;
      if (x >= 0 && x < 320 && y >= 0 && y < 200) t[320 * y + x] = static_cast<uint16_t>(r * 320 + Band(a));
    }
  }
  return t;
}

// The texture as defined: 10,001 random speckles, eight in-place blurs.
std::vector<uint8_t> SpeckleTexture() {
  vga::ResetRuntime();
  std::vector<uint8_t> t(65536, 0);
  uint16_t p = 0;
  for (int n = 0; n < 10001; ++n) {
    const uint16_t a = vga::Random(255);
    const uint16_t b = vga::Random(255);
    p = static_cast<uint16_t>(p + 256 * b + a);
    t[p] = static_cast<uint8_t>(vga::Random(255));
  }
  for (int pass = 0; pass < 8; ++pass)
    for (int j = 0; j < 65536; ++j)
      t[j] = static_cast<uint8_t>((t[(j - 321) & 0xFFFF] + t[(j + 320) & 0xFFFF] + t[j] + t[(j - 2) & 0xFFFF]) >> 2);
  return t;
}

// Frame k shows Texture[table + 320 (k - 1)], the sum modulo 65,536: the
// offset passes 65,536 between frames 205 and 206.
TEST(Xlat, FramesReadTheTextureThroughTheRayTable) {
  const std::vector<uint16_t> Tab = RayTable();
  const std::vector<uint8_t> Tex = SpeckleTexture();
  for (uint64_t k : {1u, 2u, 205u, 206u, 900u}) {
    const uint16_t Offset = static_cast<uint16_t>(320 * (k - 1));
    const vga::Screen f = testing_fx::RenderOrDie("XLAT", k);
    int Wrong = 0;
    for (int i = 0; i < 64000; ++i) {
      const uint8_t Expected = Tex[static_cast<uint16_t>(Tab[i] + Offset)];
      if (f.Pixels[i] != Expected && ++Wrong <= 5)
        ADD_FAILURE() << "frame " << k << " pixel (" << i % 320 << ", " << i / 320 << ")";
    }
    EXPECT_EQ(Wrong, 0) << "frame " << k;
  }
}

// The rays reach every edge of the picture, and the point one unit past the
// centre (r = 201) lands in the table of some pixel.  In fact they reach
// every pixel: none keeps the 0 of an unreached one.
TEST(Xlat, RaysReachEveryEdgeAndPastTheCentre) {
  const std::vector<uint16_t> Tab = RayTable();
  EXPECT_EQ(std::count(Tab.begin(), Tab.end(), 0), 0);
  for (int x = 0; x < 320; ++x) {
    EXPECT_NE(Tab[x], 0) << "top, column " << x;
    EXPECT_NE(Tab[199 * 320 + x], 0) << "bottom, column " << x;
  }
  for (int y = 0; y < 200; ++y) {
    EXPECT_NE(Tab[320 * y], 0) << "left, row " << y;
    EXPECT_NE(Tab[320 * y + 319], 0) << "right, row " << y;
  }
  int PastCentre = 0;
  for (const uint16_t w : Tab) PastCentre += static_cast<uint16_t>(w + 13) / 320 == 201;
  EXPECT_GT(PastCentre, 0);
}

// Three draws a speckle and none while it runs.
TEST(Xlat, TextureTakes30003Numbers) {
  vga::ResetRuntime();
  for (int i = 0; i < 30003; ++i) vga::Random(255);
  const uint32_t Expected = vga::RandSeed();
  testing_fx::RenderOrDie("XLAT", 4);
  EXPECT_EQ(vga::RandSeed(), Expected);
}

}  // namespace
