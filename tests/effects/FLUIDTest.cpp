// The fluid: its palette, and whole frames against the five plane waves
// written in closed form, at the start and at both turns of the wave scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "effects/FrameHash.h"
#include "vga/Machine.h"
#include "vga/Real48.h"

namespace {

constexpr testing_fx::PaletteCheck Checks[] = {
    {0, 0, 0, 63}, {64, 45, 63, 45}, {128, 63, 0, 0}, {192, 45, 63, 45}, {255, 1, 2, 63},
};

TEST(Fluid, PaletteIsBlueAtBothEnds) { testing_fx::ExpectPalette(testing_fx::RenderOrDie("FLUID", 1), Checks); }

struct Wave {
  int du, dv, Shift;
};

// The waves of frame n: the fan of directions starts at a phase that grows
// by 0.02 a frame, the scale R runs from 1400 down to 90, up to 2010 and
// back, and the table shift grows by 1 a wave and 3 more a frame.
void WavesOfFrame(uint64_t n, Wave (&w)[5], int& R) {
  vga::Real48 Phase = 0;
  R = 1400;
  int Step = -10;
  for (uint64_t k = 1; k < n; ++k) {
    Phase = Phase + 0.02L;
    R += Step;
    if (R < 100 || R > 2000) Step = -Step;
  }
  vga::Real48 Angle = Phase;
  for (int k = 0; k < 5; ++k) {
    w[k] = {vga::Round(R * std::sin(static_cast<long double>(Angle))),
            vga::Round(R * std::cos(static_cast<long double>(Angle))), static_cast<int>(8 * (n - 1)) + k};
    Angle = Angle + 2.5L;
  }
}

int FloorDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

struct Case {
  uint64_t Frame;
  int R;  // the scale the frame is drawn with, 0 for no check
};

// Frame 1 has directions 0, 2.5, 5, 7.5 and 10 radians (the first wave
// du = 0, dv = 1400); frame 132 draws R = 90 and frame 324 R = 2010, once
// each.  Every pixel is the sum of SinTab[(floor(((x - 160) du + (y - 100)
// dv) / 256) + Shift) mod 256] over the waves, modulo 256, however far the
// products run beyond 16 bits and however far the sum beyond a byte.
TEST(Fluid, FramesAreTheSumOfFivePlaneWaves) {
  int SinTab[256];
  for (int i = 0; i < 256; ++i) SinTab[i] = vga::Round(60 * std::sin(vga::Pi * i / 128));
  ASSERT_EQ(SinTab[64], 60);
  ASSERT_EQ(SinTab[192], -60);

  for (const Case c : {Case{1, 1400}, Case{132, 90}, Case{324, 2010}, Case{700, 0}}) {
    Wave w[5];
    int R = 0;
    WavesOfFrame(c.Frame, w, R);
    if (c.R != 0) {
      EXPECT_EQ(R, c.R) << "frame " << c.Frame;
    }
    if (c.Frame == 1) {
      EXPECT_EQ(w[0].du, 0);
      EXPECT_EQ(w[0].dv, 1400);
    }
    const vga::Screen f = testing_fx::RenderOrDie("FLUID", c.Frame);
    int Above = 0;
    int Below = 0;
    int FarProducts = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        int Sum = 0;
        for (const Wave& k : w) {
          const int64_t Fixed = int64_t{x - 160} * k.du + int64_t{y - 100} * k.dv;
          FarProducts += Fixed > 32767 || Fixed < -32768;
          Sum += SinTab[((FloorDiv(Fixed, 256) + k.Shift) % 256 + 256) % 256];
        }
        Above += Sum > 255;
        Below += Sum < 0;
        ASSERT_EQ(f.Pixels[320 * y + x], (Sum % 256 + 256) % 256)
            << "frame " << c.Frame << " (" << x << ", " << y << ")";
      }
    }
    // The long waves of R = 90 stay inside both ranges; the others show
    // every wrap.
    if (c.Frame != 132) {
      EXPECT_GT(Above, 0) << "frame " << c.Frame;
      EXPECT_GT(Below, 0) << "frame " << c.Frame;
      EXPECT_GT(FarProducts, 0) << "frame " << c.Frame;
    }
  }
}

}  // namespace
