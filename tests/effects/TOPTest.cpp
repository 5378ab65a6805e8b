// The top: the spiral picture drawn once into display memory, and the
// palette that alone animates it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "effects/FrameHash.h"
#include "vga/Machine.h"
#include "vga/Real48.h"

namespace {

using vga::Real48;

// The picture value of a point: rings from the distance, a turn from the
// angle.
int32_t Value(long double X, long double Y) {
  return vga::Round(256 * (std::sin(std::sqrt(X * X + Y * Y)) + 2 * std::atan(X / Y) / vga::Pi));
}

// Picture values and their colours: only the low 8 bits count, halved,
// plus 1.
struct Stated {
  int32_t v;
  int Colour;
  int Seen;
};

// The plane runs X from -12 by 0.075 and Y from -9 by 0.09, each sum stored
// in a 6-byte real.  After 100 additions Y is a tiny negative number, not 0,
// so row 101 is still on the negative side of the arctangent's jump.  The
// top-left corner is colour 32.
TEST(Top, PictureIsTheSpiralOfTheStoredPlane) {
  const vga::Screen f = testing_fx::RenderOrDie("TOP", 1);
  EXPECT_EQ(f.Pixels[0], 32);
  Stated Cases[] = {{-260, 127, 0}, {399, 72, 0}, {-1, 128, 0}, {256, 1, 0}};
  int Negative = 0;
  int Above255 = 0;
  Real48 Y = -9.0L;
  for (int i = 1; i <= 200; ++i) {
    if (i == 101) {
      EXPECT_LT(static_cast<long double>(Y), 0) << "row 101";
      EXPECT_GT(static_cast<long double>(Y), -1e-9L) << "row 101";
    }
    Real48 X = -12.0L;
    for (int j = 1; j <= 320; ++j) {
      const int32_t v = Value(X, Y);
      const int Shown = f.Pixels[320 * (i - 1) + (j - 1)];
      ASSERT_EQ(Shown, static_cast<uint8_t>(v) / 2 + 1) << "column " << j << " row " << i;
      for (Stated& c : Cases) {
        if (c.v != v) continue;
        ++c.Seen;
        EXPECT_EQ(Shown, c.Colour) << "v = " << v;
      }
      Negative += v < 0;
      Above255 += v > 255;
      X = X + 0.075L;
    }
    Y = Y + 0.09L;
  }
  EXPECT_GT(Negative, 0);
  EXPECT_GT(Above255, 0);
  for (const Stated& c : Cases) EXPECT_GT(c.Seen, 0) << "no pixel with v = " << c.v;
}

// Set-up draws the picture, then no pixel changes: only the palette moves.
TEST(Top, NoPixelChangesAfterTheSetUp) {
  const vga::Screen a = testing_fx::RenderOrDie("TOP", 1);
  const vga::Screen b = testing_fx::RenderOrDie("TOP", 40);
  EXPECT_EQ(a.Pixels, b.Pixels);
  EXPECT_NE(a.Dac, b.Dac);
  for (const uint8_t p : a.Pixels) {
    ASSERT_GE(p, 1);
    ASSERT_LE(p, 128);
  }
}

constexpr testing_fx::PaletteCheck FirstFrame[] = {{0, 0, 0, 0}, {1, 0, 0, 33}, {2, 10, 1, 33}, {3, 19, 2, 33}};

TEST(Top, FirstFrameEntries) { testing_fx::ExpectPalette(testing_fx::RenderOrDie("TOP", 1), FirstFrame); }

// Each entry takes red from Q, green from P and blue from their product;
// Q climbs by 0.13 and P falls by 0.02 an entry, so P has fallen by 5.1
// when the next frame starts, and Q starts again from it.
struct Rgb {
  int R, G, B;
};
Rgb EntryAt(long double P, long double Q) {
  return {vga::Round(63 * std::fabs(std::sin(1.2L * Q))), vga::Round(43 * std::fabs(std::sin(1.2L * P))),
          vga::Round(33 * std::fabs(std::cos(1.9L * P * Q)))};
}

TEST(Top, EachFrameStartsQAtTheFallenP) {
  struct Case {
    uint64_t Frame;
    int Entry;
  };
  constexpr Case Cases[] = {{2, 1}, {2, 2}, {3, 1}, {3, 128}, {10, 255}};
  for (const Case& c : Cases) {
    const long double P = -5.1L * (c.Frame - 1) - 0.02L * (c.Entry - 1);
    const long double Q = -5.1L * (c.Frame - 1) + 0.13L * (c.Entry - 1);
    const Rgb e = EntryAt(P, Q);
    const vga::Screen f = testing_fx::RenderOrDie("TOP", c.Frame);
    const testing_fx::PaletteCheck Check[] = {{c.Entry, e.R, e.G, e.B}};
    testing_fx::ExpectPalette(f, Check);
  }
}

// Every entry of a frame by the rule: P and Q each stored in a 6-byte real
// as they run, and a, b, c stored before they are scaled and rounded.
// Late frames take cosines of arguments beyond a hundred million.
TEST(Top, AllEntriesFollowTheStoredPhases) {
  Real48 P = 0;
  Real48 Q = 0;
  uint64_t Next = 0;
  constexpr uint64_t Frames[] = {1, 2, 77, 500, 1000, 1500};
  for (uint64_t k = 1; k <= Frames[5]; ++k) {
    const bool Check = k == Frames[Next];
    const vga::Screen f = Check ? testing_fx::RenderOrDie("TOP", k) : vga::Screen{};
    Q = P;
    for (int i = 1; i <= 255; ++i) {
      if (Check) {
        const Real48 a = std::fabs(std::sin(1.2L * Q));
        const Real48 b = std::fabs(std::sin(1.2L * P));
        const Real48 c = std::fabs(std::cos(1.9L * P * Q));
        const testing_fx::PaletteCheck Entry[] = {{i, vga::Round(63 * a), vga::Round(43 * b), vga::Round(33 * c)}};
        testing_fx::ExpectPalette(f, Entry);
      }
      Q = Q + 0.13L;
      P = P - 0.02L;
    }
    Next += Check;
  }
  EXPECT_GT(1.9L * P * Q, 1e8L);
}

}  // namespace
