// The rotating torus through what it shows: its palette, the first frame's
// geometry, the in-place blur and the brightest face of the cycle.
#include <gtest/gtest.h>

#include <algorithm>

#include "Pipeline.h"
#include "effects/FrameHash.h"
#include "vga/Adapter.h"

namespace {

uint8_t Pixel(const vga::Screen& f, int x, int y) { return f.Pixels[320 * y + x]; }

TEST(TORE, PaletteIsABlackToYellowRampWithEntry64ShowingBlack) {
  const vga::Screen f = testing_fx::RenderOrDie("TORE", 1);
  const vga::DacTable& Bios = vga::DefaultPalette();
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = &f.Dac[3 * i];
    if (i >= 1 && i <= 64) {
      const uint8_t v = static_cast<uint8_t>(i & 63);  // 64 keeps its low 6 bits: 0
      EXPECT_EQ(e[0], v) << "entry " << i;
      EXPECT_EQ(e[1], v) << "entry " << i;
      EXPECT_EQ(e[2], 0) << "entry " << i;
    } else {
      EXPECT_TRUE(std::equal(e, e + 3, &Bios[3 * i])) << "entry " << i << " is the BIOS colour";
    }
  }
}

TEST(TORE, FirstFrameShowsTheRingFlatWithVertex0AtColumn255) {
  const vga::Screen f = testing_fx::RenderOrDie("TORE", 1);
  EXPECT_GT(Pixel(f, 255, 100), 0);
  EXPECT_GT(Pixel(f, 65, 100), 0);   // vertex 72, (-95, 0, 0)
  EXPECT_EQ(Pixel(f, 160, 100), 0);  // the hole
  // Past the outer rim only the blur's one-pixel smear to the right.
  for (int x = 257; x < 320; ++x) EXPECT_EQ(Pixel(f, x, 100), 0) << "column " << x;
}

// Outside the torus nothing is drawn, so there the blur's own rule shows: a
// pixel whose right and lower neighbours were black is the quarter of its
// left and upper neighbours as this very pass left them.  A blur that read
// only the old picture would leave all of it black.
TEST(TORE, BlurWorksInPlaceAndLeavesRows0And199) {
  const vga::Screen f = testing_fx::RenderOrDie("TORE", 1);
  int Smeared = 0;
  for (int y = 1; y <= 198; ++y) {
    for (int x = 0; x < 320; ++x) {
      // At angles (0, 0, 0) the torus lies within 95 of the centre.
      const auto Outside = [](int px, int py) {
        const int dx = px - 160, dy = py - 100;
        return dx * dx + dy * dy > 97 * 97;
      };
      const int p = 320 * y + x;
      if (!Outside(x, y) || !Outside((p + 1) % 320, (p + 1) / 320) || !Outside(x, y + 1)) continue;
      const int Expected = (f.Pixels[p - 1] + f.Pixels[p - 320]) >> 2;
      EXPECT_EQ(f.Pixels[p], Expected) << "pixel " << x << ", " << y;
      if (f.Pixels[p] > 0) ++Smeared;
    }
  }
  EXPECT_GT(Smeared, 0);

  const vga::Screen Late = testing_fx::RenderOrDie("TORE", 200);
  for (const vga::Screen* g : {&f, &Late})
    for (int x = 0; x < 320; ++x) {
      EXPECT_EQ(Pixel(*g, x, 0), 0);
      EXPECT_EQ(Pixel(*g, x, 199), 0);
    }
}

// The largest face area of the cycle is 788, at frame 10, which the colour
// rule (area / 13, truncated) makes 60.  The in-place blur shows every
// colour one step darker at most (the left and upper neighbours it reads
// are already blurred), so frame 10 peaks at 59 and no frame goes higher.
TEST(TORE, LargestFaceOfTheCycleIsColour60) {
  TPoint3 Verts[TorusCount];
  TPoint3 RotVerts[TorusCount];
  TFace4 Faces[TorusCount];
  BuildTorus(Verts, Faces);
  uint16_t x = 0, y = 0, z = 0;
  int32_t Largest = 0;
  int LargestFrame = 0;
  for (int Frame = 1; Frame <= 360; ++Frame) {
    RotateAll(x, y, z, TorusCount, Verts, RotVerts);
    StepAngle(x, 6);
    StepAngle(y, 4);
    StepAngle(z, 5);
    for (const TFace4& Face : Faces) {
      const int32_t s = FaceArea(Face, RotVerts);
      if (s > Largest) {
        Largest = s;
        LargestFrame = Frame;
      }
    }
  }
  EXPECT_EQ(Largest, 788);
  EXPECT_EQ(LargestFrame, 10);
  EXPECT_EQ(Largest / 13, 60);

  const auto Brightest = [](const vga::Screen& f) { return *std::max_element(f.Pixels.begin(), f.Pixels.end()); };
  EXPECT_EQ(Brightest(testing_fx::RenderOrDie("TORE", 10)), 59);
  EXPECT_LT(Brightest(testing_fx::RenderOrDie("TORE", 9)), 59);
}

// Why the module has neither a wrapping span nor a byte-wrapping blur: over
// the whole cycle of the angles (360 frames: the steps 6, 4 and 5 all return
// to 0 there) every span the drawn faces give lies inside the 64,000 bytes of
// the picture, so a span's 16-bit offset never wraps; and (above) no face
// colour is over 60, and four neighbours of at most 60 never add up to
// 256.
TEST(TORE, EverySpanOfTheCycleLiesOnTheScreen) {
  TPoint3 Verts[TorusCount];
  TPoint3 RotVerts[TorusCount];
  TFace4 Faces[TorusCount];
  BuildTorus(Verts, Faces);
  uint16_t x = 0, y = 0, z = 0;
  int Spans = 0, Top = 200, Bottom = -1;
  bool Inside = true;
  const auto Span = [&](int16_t X1, int16_t X2, int16_t Y) {
    ++Spans;
    Top = std::min<int>(Top, Y);
    Bottom = std::max<int>(Bottom, Y);
    const int Left = std::min(X1, X2), Right = std::max(X1, X2);
    if (Y < 0 || Y > 199 || Left < 0 || Right > 319) Inside = false;
  };
  for (int Frame = 1; Frame <= 360; ++Frame) {
    RotateAll(x, y, z, TorusCount, Verts, RotVerts);
    StepAngle(x, 6);
    StepAngle(y, 4);
    StepAngle(z, 5);
    for (const TFace4& F : Faces) {
      if (FaceArea(F, RotVerts) <= 0) continue;
      const TScreenVertex<0> A = Screen(RotVerts[F.A]), B = Screen(RotVerts[F.B]), C = Screen(RotVerts[F.C]),
                             D = Screen(RotVerts[F.D]);
      FillTriangle<0, TFlatRule::OneSpan>(A, B, C, Span);
      FillTriangle<0, TFlatRule::OneSpan>(A, C, D, Span);
    }
  }
  // Back where it started (360 is held for a frame: the same as 0).
  EXPECT_EQ(x % 360, 0);
  EXPECT_EQ(y % 360, 0);
  EXPECT_EQ(z % 360, 0);
  EXPECT_GT(Spans, 0);
  EXPECT_TRUE(Inside);
  // Rows 0 and 199, which the blur never writes, are never drawn either.
  EXPECT_GT(Top, 0);
  EXPECT_LT(Bottom, 199);
}

}  // namespace
