// The vortex: its two humps of palette, the turn of each point around the
// centre, and the stripes streaming through the table frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Machine.h"
#include "vga/Real48.h"

namespace {

using vga::Real48;

TEST(XVortex, PaletteIsARedAndAGreenHump) {
  const vga::Screen f = testing_fx::RenderOrDie("XVORTEX", 1);
  constexpr testing_fx::PaletteCheck Checks[] = {
      {1, 2, 0, 0}, {50, 63, 0, 0}, {100, 0, 0, 0}, {101, 0, 2, 0}, {150, 0, 63, 0}, {200, 0, 0, 0},
  };
  testing_fx::ExpectPalette(f, Checks);
  for (int i = 1; i <= 100; ++i) {
    const int Hump = vga::Round(63 * std::sin(vga::Pi * i / 100));
    EXPECT_EQ(f.Dac[3 * i], Hump) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * (i + 100) + 1], Hump) << "entry " << i + 100;
  }
  // Entry 0 and 201..255 keep what the mode switch loaded.
  const vga::DacTable& bios = vga::DefaultPalette();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.Dac[k], bios[k]);
  for (int i = 201 * 3; i < 768; ++i) EXPECT_EQ(f.Dac[i], bios[i]) << "DAC byte " << i;
}

// The turn of a point at distance r: pi tan((200 - r) / 199), each step
// held in a 6-byte real.
long double TurnAngle(int32_t d) {
  const Real48 t = (std::sqrt(static_cast<long double>(d)) - 200) / -199;
  const Real48 T = std::sin(static_cast<long double>(t)) / std::cos(static_cast<long double>(t));
  const Real48 Theta = T * vga::Pi / 2;
  const Real48 a = 2 * Theta;
  return a;
}

// The texture offset pixel (x, y) shows before the frame's shift: the point
// turned by its angle, its first coordinate the row (plus 160), its second
// the column (plus 100).
uint16_t TableValue(int x, int y) {
  const int dx = x - 160;
  const int dy = y - 100;
  const Real48 a = TurnAngle(dy * dy + dx * dx);
  const Real48 s = std::sin(static_cast<long double>(a));
  const Real48 c = std::cos(static_cast<long double>(a));
  const int32_t A = vga::Round(dy * c + dx * s + 160);
  const int32_t B = vga::Round(dx * c - dy * s + 100);
  return static_cast<uint16_t>(320 * A + B);
}

// Stripe y + 1 at offsets of row y, 0 from 64,000 on.
int Stripe(uint16_t t) { return t < 64000 ? t / 320 + 1 : 0; }

TEST(XVortex, TurnsAbout5RadiansAtTheCentreAndAFifthAtTheCorners) {
  EXPECT_NEAR(TurnAngle(0), 4.947L, 0.001L);
  EXPECT_NEAR(TurnAngle(160 * 160 + 100 * 100), 0.179L, 0.001L);
  // The centre keeps its place: A = 160, B = 100.
  EXPECT_EQ(TableValue(160, 100), 51300);
}

struct Pixel {
  int x, y;
};

// Frame k shows each mapped pixel's stripe at its offset plus 322 (k - 1):
// the centre shows 161 in frame 1, and the flow goes on across the wrap of
// the frame offset after 203 frames.
TEST(XVortex, PixelsShowTheirStripeAtTheGrowingOffset) {
  constexpr Pixel Pixels[] = {{160, 100}, {0, 0}, {319, 0}, {0, 199}, {319, 199}, {160, 50}, {40, 150}, {250, 120}};
  EXPECT_EQ(testing_fx::RenderOrDie("XVORTEX", 1).Pixels[320 * 100 + 160], 161);
  for (uint64_t k : {1u, 2u, 100u, 203u, 204u, 205u}) {
    const vga::Screen f = testing_fx::RenderOrDie("XVORTEX", k);
    for (const Pixel& p : Pixels) {
      const uint16_t t = TableValue(p.x, p.y);
      ASSERT_NE(t, 0);
      const uint16_t q = static_cast<uint16_t>(t + 322 * (k - 1));
      EXPECT_EQ(f.Pixels[320 * p.y + p.x], Stripe(q)) << "frame " << k << " (" << p.x << ", " << p.y << ")";
    }
  }
}

// Pixel (313, 47) turns onto 320 A + B = 65,536: value 0, never written.
TEST(XVortex, APixelWhoseValueIsZeroStaysBlack) {
  ASSERT_EQ(TableValue(313, 47), 0);
  for (uint64_t k : {1u, 50u, 300u})
    EXPECT_EQ(testing_fx::RenderOrDie("XVORTEX", k).Pixels[320 * 47 + 313], 0) << "frame " << k;
}

// The whole table, checked through two frames: a pixel whose value comes
// out 0 stays black, every other shows its stripe.
TEST(XVortex, WholeFramesFollowTheTable) {
  std::vector<uint16_t> Tab(64000);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) Tab[320 * y + x] = TableValue(x, y);
  for (uint64_t k : {1u, 150u}) {
    const vga::Screen f = testing_fx::RenderOrDie("XVORTEX", k);
    for (int i = 0; i < 64000; ++i) {
      const int Expected = Tab[i] == 0 ? 0 : Stripe(static_cast<uint16_t>(Tab[i] + 322 * (k - 1)));
      ASSERT_EQ(f.Pixels[i], Expected) << "frame " << k << " pixel " << i;
    }
  }
}

}  // namespace
