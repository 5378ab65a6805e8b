// The water: its palette, the drops of the first frame, the wave rule
// between shown frames, the numbers it draws and the drop point's walk
// with its wrapped offsets.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Runtime.h"

namespace {

// Blue is 63 sin(pi i / 255) rounded; the nearest to a half are entries 44
// and 211 (32.5028).
TEST(Water, BlueArchAndSlowGrey) {
  constexpr testing_fx::PaletteCheck Checks[] = {
      {0, 0, 0, 10},     {1, 0, 0, 1},      {10, 1, 1, 8},     {44, 4, 4, 33},    {50, 5, 5, 36},
      {100, 10, 10, 59}, {117, 11, 11, 62}, {118, 11, 11, 63}, {137, 13, 13, 63}, {138, 13, 13, 62},
      {200, 20, 20, 39}, {211, 21, 21, 33}, {254, 25, 25, 1},  {255, 25, 25, 0},
  };
  const vga::Screen f = testing_fx::RenderOrDie("WATER", 1);
  testing_fx::ExpectPalette(f, Checks);
  for (int i = 118; i <= 137; ++i) EXPECT_EQ(f.Dac[3 * i + 2], 63) << "entry " << i;
}

// Frame 1 is the cleared field with its drops: 210 at (100, 100), the drop
// point one or two pixels in from the corner, its mirror through the
// centre, and the random drop of 250, which lands last.
TEST(Water, FirstFrameShowsItsDrops) {
  vga::ResetRuntime();
  const int x = vga::Random(2) + 1;
  const int y = vga::Random(2) + 1;
  const int r = vga::Random(64000);
  std::map<int, int> e = {{32100, 210}, {320 * y + x, 90}, {320 * (200 - y) + 320 - x, 90}};
  e[r] = 250;
  const vga::Screen f = testing_fx::RenderOrDie("WATER", 1);
  for (int k = 0; k < 64000; ++k) {
    const auto it = e.find(k);
    EXPECT_EQ(f.Pixels[k], it == e.end() ? 0 : it->second) << "pixel " << k;
  }
}

TEST(Water, DrawsThreeNumbersAFrame) {
  vga::ResetRuntime();
  for (int i = 0; i < 3 * 40; ++i) vga::Random(2);
  const uint32_t Expected = vga::RandSeed();
  testing_fx::RenderOrDie("WATER", 40);
  EXPECT_EQ(vga::RandSeed(), Expected);
}

// Frame k + 1 shows the step of frame k over frame k - 1: half the sum of
// the four neighbours in frame k, less the old height; 0 when that is not
// above 0, the low 8 bits when it passes 255 (which no run from the start
// reaches in 20,000 frames).  Above row 0 counts as 0.
// Rows 0..198 only (row 199 also reads below the picture), and frame k + 1's
// own three drops land after the step.
TEST(Water, EachFrameIsTheStepOfTheTwoBefore) {
  int Cut = 0;
  for (uint64_t k : {1u, 2u, 60u, 700u}) {
    const vga::Screen Before = k > 1 ? testing_fx::RenderOrDie("WATER", k - 1) : vga::Screen{};
    const vga::Screen Now = testing_fx::RenderOrDie("WATER", k);
    const vga::Screen Next = testing_fx::RenderOrDie("WATER", k + 1);
    int Drops = 0;
    for (int i = 0; i < 199 * 320; ++i) {
      const uint8_t* c = Now.Pixels.data();
      const int s = (i > 0 ? c[i - 1] : 0) + c[i + 1] + (i >= 320 ? c[i - 320] : 0) + c[i + 320];
      const int h = (s >> 1) - Before.Pixels[i];
      const int e = h > 0 ? h & 255 : 0;
      Cut += h < 0;
      if (Next.Pixels[i] == e) continue;
      EXPECT_TRUE(Next.Pixels[i] == 90 || Next.Pixels[i] == 250)
          << "frame " << k + 1 << " pixel " << i << ": " << int{Next.Pixels[i]} << " for " << e;
      ++Drops;
    }
    EXPECT_LE(Drops, 3) << "frame " << k + 1;
  }
  EXPECT_GT(Cut, 1000);
}

// The drop point's walk as it is stated: steps of 1 or 2, the direction
// flipped after every move that ends outside columns 1..310 or rows 1..199.
struct TWalk {
  int X = 0, Y = 0, DX = 1, DY = 1;
  void Frame() {
    X += (vga::Random(2) + 1) * DX;
    Y += (vga::Random(2) + 1) * DY;
    vga::Random(64000);
    if (X < 1 || X > 310) DX = -DX;
    if (Y < 1 || Y > 199) DY = -DY;
  }
};

// Off the screen the point still drops, at its 16-bit offset: above the top
// row, row -n lands on row 204 - n of the field, 256 columns on.  The frame
// is the first of the walk with the point at least two rows above the top
// (before frame 20,000) whose drop falls in the picture.
TEST(Water, DropPointAboveTheTopDropsAtTheWrappedOffset) {
  vga::ResetRuntime();
  TWalk w;
  int Found = 0;
  uint16_t Offset = 0;
  for (int n = 1; n <= 20000 && !Found; ++n) {
    w.Frame();
    Offset = static_cast<uint16_t>(320 * w.Y + w.X);
    if (w.Y <= -2 && Offset < 64000) Found = n;
  }
  ASSERT_NE(Found, 0) << "the point never left the top in 20,000 frames";
  EXPECT_EQ(Offset, 65536 + 320 * w.Y + w.X);
  const vga::Screen f = testing_fx::RenderOrDie("WATER", Found);
  EXPECT_EQ(f.Pixels[Offset], 90) << "frame " << Found << " point (" << w.X << ", " << w.Y << ")";
}

}  // namespace
