// The window's pixels and geometry: text cells from the font, the 4:3 fit,
// and the mouse's way back from pixels to cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/Picture.h"
#include "support/BiosColours.h"
#include "vga/Adapter.h"
#include "vga/Fonts.h"

namespace {

using host::Rect;

TEST(PictureRect, KeepsFourToThreeAndCentres) {
  struct Case {
    int W, H;
    bool Integer;
    Rect Want;
  };
  const Case cases[] = {
      {640, 480, false, {0, 0, 640, 480}},
      {1920, 1080, false, {240, 0, 1440, 1080}},  // pillarbox
      {1000, 1000, false, {0, 125, 1000, 750}},   // letterbox
      {1920, 1080, true, {320, 60, 1280, 960}},   // whole multiples only
      {1300, 970, true, {10, 5, 1280, 960}},
      {500, 300, true, {50, 0, 400, 300}},  // smaller than one multiple: fit
      {0, 480, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::PictureRect(c.W, c.H, c.Integer), c.Want) << c.W << "x" << c.H;
  }
}

TEST(PictureRect, StartScaleIsTheLargestWholeMultipleThatFits) {
  EXPECT_EQ(host::StartScale(1280, 1024), 2);
  EXPECT_EQ(host::StartScale(1920, 1040), 2);
  EXPECT_EQ(host::StartScale(3840, 2160), 4);
  EXPECT_EQ(host::StartScale(800, 400), 1);  // never below one
}

TEST(PictureRect, PointsMapToTheCellUnderThemAndClampAtTheEdges) {
  const Rect r{240, 0, 1440, 1080};  // 18 x 43.2 pixels a cell
  const struct {
    int X, Y;
    int16_t CellX, CellY;
  } cases[] = {
      {240, 0, 0, 0},
      {240 + 18 * 79 + 17, 1079, 79, 24},  // the last pixel of the last cell
      {240 + 18 * 10, 44, 10, 1},
      {10, -50, 0, 0},  // in the black bar left of the picture
      {1900, 2000, 79, 24},
  };
  for (const auto& c : cases) {
    int16_t x = -1, y = -1;
    host::PointToCell(r, c.X, c.Y, x, y);
    EXPECT_EQ(x, c.CellX) << c.X << "," << c.Y;
    EXPECT_EQ(y, c.CellY) << c.X << "," << c.Y;
  }
}

TEST(DacColour, SpreadsSixBitsOverEight) {
  vga::DacTable dac{};
  dac[3] = 63, dac[4] = 32, dac[5] = 1;
  EXPECT_EQ(host::DacColour(dac, 1), 0xFFFF8204u);
  // 11 and 52 are levels where copying the top bits down would give 44 and
  // 211; the nearest levels are 45 and 210.  Bits above the sixth do not count.
  dac[6] = 11, dac[7] = 52, dac[8] = 64 + 11;
  EXPECT_EQ(host::DacColour(dac, 2), 0xFF2DD22Du);
  EXPECT_EQ(host::DacColour(vga::DefaultPalette(), 15), 0xFFFFFFFFu);
  EXPECT_EQ(host::DacColour(vga::DefaultPalette(), 0), 0xFF000000u);
}

TEST(DacColour, EveryLevelShowsAsTheNearestEightBitLevel) {
  for (int v = 0; v < 64; ++v) {
    vga::DacTable dac{};
    dac[0] = dac[1] = dac[2] = static_cast<uint8_t>(v);
    const int shown = static_cast<int>(host::DacColour(dac, 0) & 0xFF);
    // |shown - v * 255 / 63| < 1/2, in whole numbers.
    EXPECT_LT(2 * std::abs(shown * 63 - v * 255), 63) << "level " << v << " shows as " << shown;
  }
}

class TextScreenPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& c : cells) c = {0x20, 0x07};
    pixels.assign(host::TextPixW * host::TextPixH, 0);
  }
  void Draw(vga::CursorState cursor = {0, 0, false}, host::PointerCell pointer = {}) {
    host::DrawTextScreen(pixels.data(), cells, vga::DefaultPalette(), vga::TextFont(), cursor, pointer);
  }
  uint32_t At(int cx, int cy, int dx, int dy) const {
    return pixels[(cy * host::CellH + dy) * host::TextPixW + cx * host::CellW + dx];
  }
  static uint32_t Colour(int i) { return 0xFF000000u | support::TextColours[i]; }

  vga::TextCell cells[vga::TextCols * vga::TextRows];
  std::vector<uint32_t> pixels;
};

TEST_F(TextScreenPixels, LineCharactersRepeatTheirEighthColumnOthersDoNot) {
  // C4h is the horizontal line: its eighth dot is lit, so the ninth is too
  // and two of them join.  B0h (light shade) is outside C0h..DFh: its ninth
  // column stays background whatever its eighth shows.
  const uint8_t* font = vga::TextFont();
  int lineRow = -1;
  for (int r = 0; r < host::CellH && lineRow < 0; ++r)
    if (font[0xC4 * 16 + r] & 1) lineRow = r;
  ASSERT_GE(lineRow, 0);
  int shadeRow = -1;
  for (int r = 0; r < host::CellH && shadeRow < 0; ++r)
    if (font[0xB0 * 16 + r] & 1) shadeRow = r;
  ASSERT_GE(shadeRow, 0);
  cells[0] = {0xC4, 0x1E};  // yellow on blue
  cells[1] = {0xB0, 0x1E};
  Draw();
  EXPECT_EQ(At(0, 0, 7, lineRow), Colour(14));
  EXPECT_EQ(At(0, 0, 8, lineRow), Colour(14));
  EXPECT_EQ(At(1, 0, 7, shadeRow), Colour(14));
  EXPECT_EQ(At(1, 0, 8, shadeRow), Colour(1));
}

TEST_F(TextScreenPixels, BackgroundsAreBrightNotBlinking) {
  cells[5] = {0x20, 0xF0};  // attribute bit 7: bright white background
  Draw();
  EXPECT_EQ(At(5, 0, 4, 8), Colour(15));
}

TEST_F(TextScreenPixels, MousePointerInvertsItsCellAndCursorUnderlines) {
  cells[80 + 3] = {0x20, 0x17};  // grey on blue
  cells[80 + 4] = {0x20, 0x17};
  Draw({6, 2, true}, {true, 3, 1});
  // 17h xor 77h = 60h: black on brown.
  EXPECT_EQ(At(3, 1, 4, 8), Colour(6));
  EXPECT_EQ(At(4, 1, 4, 8), Colour(1));
  EXPECT_EQ(At(6, 2, 0, 15), Colour(7));  // the cursor: two bottom rows in the foreground
  EXPECT_EQ(At(6, 2, 0, 13), Colour(0));
}

TEST(VgaPicture, ShowsDisplayMemoryThroughTheDac) {
  std::vector<uint8_t> seg(65536, 0);
  seg[320 * 199 + 319] = 200;
  vga::DacTable dac = vga::DefaultPalette();
  dac[600] = 63, dac[601] = 0, dac[602] = 0;
  std::vector<uint32_t> out(host::VgaW * host::VgaH);
  host::DrawVgaPicture(out.data(), seg.data(), dac);
  EXPECT_EQ(out.back(), 0xFFFF0000u);
  EXPECT_EQ(out.front(), 0xFF000000u);
}

TEST(ScaleNearest, EveryTargetPixelTakesTheSourcePixelUnderIt) {
  // 3 x 2 source, scaled into a 7 x 5 rectangle at (2, 1) of a 10-wide target.
  const uint32_t src[6] = {1, 2, 3, 4, 5, 6};
  std::vector<uint32_t> dst(10 * 7, 0xEEEEEEEE);
  const host::Rect r{2, 1, 7, 5};
  host::ScaleNearest(src, 3, 2, dst.data(), 10, r);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 9 && y >= 1 && y < 6;
      const uint32_t want = inside ? src[((y - 1) * 2 / 5) * 3 + (x - 2) * 3 / 7] : 0xEEEEEEEE;
      EXPECT_EQ(dst[static_cast<std::size_t>(y * 10 + x)], want) << x << "," << y;
    }
}

}  // namespace
