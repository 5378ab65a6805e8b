// The lens: its palette, the table of pixel moves, the picture beneath and
// the glass at the places its walk takes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Machine.h"

namespace {

using vga::Pi;

// The lens factor for a rounded distance d from the centre.
int32_t Factor(int32_t d) { return vga::Round(2500 * std::sin(d * Pi / 160 + Pi / 2)); }

struct TMove {
  int32_t Dst, Src;  // row * 320 + column, relative to the glass centre
  int32_t U, V;      // the target cell
};

// The lens as defined: picture pixels sent forward to cells (the first to
// arrive keeps a cell), then the cells collected row by row.
std::vector<TMove> LensTable() {
  int32_t Grid[81][81] = {};
  for (int32_t y = -40; y <= 39; ++y) {
    for (int32_t x = -40; x <= 39; ++x) {
      const int32_t f = Factor(vga::Round(std::sqrt(static_cast<long double>(x * x + y * y))));
      int32_t& Cell = Grid[x * f / 2170 + 40][y * f / 2300 + 40];
      if (Cell == 0) Cell = y * 320 + x;
    }
  }
  std::vector<TMove> t;
  for (int32_t v = -40; v <= 39; ++v)
    for (int32_t u = -40; u <= 39; ++u)
      if (Grid[u + 40][v + 40] != 0) t.push_back({v * 320 + u, Grid[u + 40][v + 40], u, v});
  return t;
}

uint8_t Picture(int32_t x, int32_t y) { return static_cast<uint8_t>(y * y / 140 + x * x * y / 180); }

TEST(Lens, FactorFallsFromTheCentreToTheCorners) {
  struct Case {
    int32_t d, f;
  };
  constexpr Case Cases[] = {{0, 2500}, {1, 2500}, {40, 1768}, {57, 1091}};
  for (const Case& c : Cases) EXPECT_EQ(Factor(c.d), c.f) << "d = " << c.d;
  // 57 is the largest distance in the square: its corner (-40, -40).
  EXPECT_EQ(vga::Round(std::sqrt(40.0L * 40 + 40 * 40)), 57);
}

// 3,140 moves in raster order of the target; the glass covers 65 x 61
// pixels; the centre cell stays empty.  Its reads reach the top and left
// edge of the square, but on the right and bottom only column 39 and row 38:
// the corner pixel (39, 39) finds its cell taken.
TEST(Lens, TableHas3140MovesInRasterOrder) {
  const std::vector<TMove> t = LensTable();
  ASSERT_EQ(t.size(), 3140u);
  int32_t MinU = 0, MaxU = 0, MinV = 0, MaxV = 0;
  int32_t MinSx = 0, MaxSx = 0, MinSy = 0, MaxSy = 0;
  for (size_t n = 0; n < t.size(); ++n) {
    if (n > 0) {
      EXPECT_LT(t[n - 1].Dst, t[n].Dst) << "entry " << n + 1;
    }
    EXPECT_NE(t[n].Dst, 0);
    MinU = std::min(MinU, t[n].U), MaxU = std::max(MaxU, t[n].U);
    MinV = std::min(MinV, t[n].V), MaxV = std::max(MaxV, t[n].V);
    // Columns -40..39 make the nearest multiple of 320 the row.
    const int32_t Sy = (t[n].Src + 160 * (t[n].Src > 0 ? 1 : -1)) / 320;
    const int32_t Sx = t[n].Src - 320 * Sy;
    MinSx = std::min(MinSx, Sx), MaxSx = std::max(MaxSx, Sx);
    MinSy = std::min(MinSy, Sy), MaxSy = std::max(MaxSy, Sy);
  }
  EXPECT_EQ(MinU, -32);
  EXPECT_EQ(MaxU, 32);
  EXPECT_EQ(MinV, -30);
  EXPECT_EQ(MaxV, 30);
  EXPECT_EQ(MinSx, -40);
  EXPECT_EQ(MaxSx, 39);
  EXPECT_EQ(MinSy, -40);
  EXPECT_EQ(MaxSy, 38);
}

// Entry i shows red = green = (256 - i) mod 64 and blue = i div 5.
TEST(Lens, PaletteIsASawtoothOfPeriod64) {
  const vga::Screen f = testing_fx::RenderOrDie("GLASS", 1);
  for (int i = 0; i <= 255; ++i) {
    EXPECT_EQ(f.Dac[3 * i], (256 - i) % 64) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 1], (256 - i) % 64) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 2], i / 5) << "entry " << i;
  }
  constexpr testing_fx::PaletteCheck Checks[] = {
      {0, 0, 0, 0}, {1, 63, 63, 0}, {64, 0, 0, 12}, {65, 63, 63, 13}, {255, 1, 1, 51}};
  testing_fx::ExpectPalette(f, Checks);
}

// The glass centre bounces between columns 40 and 280 and rows 40 and 160,
// one pixel a frame in each: frame 421 has it at the top-left extreme,
// reading picture pixel (0, 0).  The walk never reaches (280, 160).
TEST(Lens, FramesShowThePictureWithTheGlassMoved) {
  struct Case {
    uint64_t Frame;
    int32_t X, Y;
  };
  constexpr Case Cases[] = {
      {1, 100, 100}, {2, 101, 101}, {61, 160, 160}, {181, 280, 40}, {300, 161, 159}, {421, 40, 40},
  };
  const std::vector<TMove> t = LensTable();
  for (const Case& c : Cases) {
    std::vector<uint8_t> Expected(64000);
    for (int32_t y = 0; y < 200; ++y)
      for (int32_t x = 0; x < 320; ++x) Expected[320 * y + x] = Picture(x, y);
    const int32_t Centre = 320 * c.Y + c.X;
    for (const TMove& m : t) {
      const int32_t s = Centre + m.Src;
      Expected[Centre + m.Dst] = Picture(s % 320, s / 320);
    }
    const vga::Screen f = testing_fx::RenderOrDie("GLASS", c.Frame);
    int Wrong = 0;
    for (int i = 0; i < 64000; ++i)
      if (f.Pixels[i] != Expected[i] && ++Wrong <= 5)
        ADD_FAILURE() << "frame " << c.Frame << " pixel (" << i % 320 << ", " << i / 320 << ") = " << int{f.Pixels[i]}
                      << ", not " << int{Expected[i]};
    EXPECT_EQ(Wrong, 0) << "frame " << c.Frame;
    // The centre cell has no move: the picture shows through unmoved.
    EXPECT_EQ(f.Pixels[Centre], Picture(c.X, c.Y)) << "frame " << c.Frame;
  }
}

}  // namespace
