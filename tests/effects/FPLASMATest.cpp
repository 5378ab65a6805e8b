// Fractal plasma: the first steps of the subdivision as its rules give
// them, a picture that never changes, and the cycling palette with its
// phase.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "effects/FrameHash.h"
#include "vga/Real48.h"
#include "vga/Runtime.h"

namespace {

uint8_t Pixel(const vga::Screen& f, int x, int y) { return f.Pixels[320 * y + x]; }

// With q = 0 a computed point is the mean of its end points less 0.52 of
// their distance, as a byte.
int Lowered(int Mean, int Dist) { return static_cast<uint8_t>(Mean + vga::Round((0 - 0.26L) * 2 * Dist)); }

// The whole screen from the four corners of 200: the top and bottom
// midpoints, then left and right, then the centre as their mean.  The end
// points of the first three lie at xa = 0, whose draw Random(0) gives 0 but
// still advances the generator: the right midpoint (xa = 319) takes the
// fourth number.  Then the top-left quarter, whose lower edge and right
// edge fall below 0 and wrap.
TEST(FractalPlasma, FirstStepsOfTheSubdivision) {
  vga::ResetRuntime();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vga::Random(0), 0);
  const uint16_t q = vga::Random(31900) / 12000;
  const int Right = static_cast<uint8_t>(200 + vga::Round((q - 0.26L) * 2 * vga::Real48(199)));

  const int Top = Lowered(200, 319);     // 34
  const int Bottom = Lowered(200, 319);  // 34
  const int Left = Lowered(200, 199);    // 97
  const int Centre = (Top + Bottom + Left + Right) / 4;
  struct Case {
    int x, y, Value;
  };
  const Case Cases[] = {
      {159, 0, Top},
      {159, 199, Bottom},
      {0, 99, Left},
      {319, 99, Right},
      {159, 99, Centre},
      {79, 0, Lowered((200 + Top) / 2, 159)},
      {79, 99, Lowered((Left + Centre) / 2, 159)},
      {0, 49, Lowered((200 + Left) / 2, 99)},
      {159, 49, Lowered((Top + Centre) / 2, 99)},
      {0, 0, 200},
      {319, 0, 200},
      {0, 199, 200},
      {319, 199, 200},
  };
  EXPECT_EQ(Top, 34);
  EXPECT_EQ(Left, 97);
  const vga::Screen f = testing_fx::RenderOrDie("FPLASMA", 1);
  for (const Case& c : Cases) EXPECT_EQ(Pixel(f, c.x, c.y), c.Value) << "(" << c.x << ", " << c.y << ")";
  // Two of them wrap below 0 to high indices.
  EXPECT_GT(Pixel(f, 79, 99), 200);
  EXPECT_GT(Pixel(f, 159, 49), 200);
}

// Entry i of frame k has n = (i + 2 (k - 1)) mod 256; red and green go out
// as bytes and show their low 6 bits.
int Shown(long double v) { return vga::Round(v) & 63; }

void ExpectPaletteOfPhase(const vga::Screen& f, int p) {
  const vga::Real48 FreqR = 0.7L, FreqG = 0.6L, FreqB = 0.5L;
  using vga::Pi;
  for (int i = 1; i <= 255; ++i) {
    const int n = (i + p) % 256;
    const int m = 2 * n;
    EXPECT_EQ(f.Dac[3 * i], Shown(63 * std::sin(Pi * FreqR * m / 128))) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 1], Shown(63 * std::sin(Pi * FreqG * n / 128))) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 2], Shown(63 * std::sin(Pi * FreqB * n / 128))) << "entry " << i;
  }
  EXPECT_EQ(f.Dac[0], 0);
  EXPECT_EQ(f.Dac[1], 0);
  EXPECT_EQ(f.Dac[2], 0);
}

TEST(FractalPlasma, PaletteCyclesWithThePhase) {
  for (int k : {1, 2, 47, 65, 128}) ExpectPaletteOfPhase(testing_fx::RenderOrDie("FPLASMA", k), 2 * (k - 1) % 256);
  // At phase 0 red is negative for entries 92..182 and green from 214 on:
  // -k shows as 64 - k.  Blue stays 0..63 without wrapping.
  const vga::Screen f = testing_fx::RenderOrDie("FPLASMA", 1);
  constexpr testing_fx::PaletteCheck Checks[] = {
      {1, 2, 1, 1},      {91, 1, 61, 57},  {92, 63, 62, 57}, {128, 4, 60, 63},
      {182, 62, 28, 50}, {183, 0, 27, 49}, {213, 54, 0, 32}, {214, 55, 63, 31},
  };
  testing_fx::ExpectPalette(f, Checks);
}

// The picture is drawn once; afterwards only the palette moves, and after
// 128 passes the phase is back at 0.
TEST(FractalPlasma, OnlyThePaletteMoves) {
  const vga::Screen f1 = testing_fx::RenderOrDie("FPLASMA", 1);
  const vga::Screen f2 = testing_fx::RenderOrDie("FPLASMA", 2);
  const vga::Screen f129 = testing_fx::RenderOrDie("FPLASMA", 129);
  const vga::Screen f500 = testing_fx::RenderOrDie("FPLASMA", 500);
  EXPECT_EQ(f1.Pixels, f2.Pixels);
  EXPECT_EQ(f1.Pixels, f500.Pixels);
  EXPECT_NE(f1.Dac, f2.Dac);
  EXPECT_EQ(f1.Dac, f129.Dac);
  EXPECT_EQ(f1.Pixels, f129.Pixels);
}

// The picture depends on the generator at entry, so a second run draws
// other clouds from the same corners.
TEST(FractalPlasma, SecondRunDrawsOtherClouds) {
  const vga::Screen a = testing_fx::RenderOrDie("FPLASMA", 1);
  const vga::Screen b = testing_fx::RenderOrDie("FPLASMA", 1, 2);
  int Differing = 0;
  for (int i = 0; i < 64000; ++i) Differing += a.Pixels[i] != b.Pixels[i];
  EXPECT_GT(Differing, 10000);
  EXPECT_EQ(Pixel(b, 0, 0), 200);
  EXPECT_EQ(Pixel(b, 159, 0), 34);  // xa = 0: no draw can change it
}

}  // namespace
