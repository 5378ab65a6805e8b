// Bump mapping: the light table's stated values, the embossed text's
// place, the palette, and frames against the relief and the light as they
// are defined, with the light on and beyond the screen's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Real48.h"
#include "vga/Runtime.h"

namespace {

// sin^4 over half a turn, each stored as a 6-byte real.
std::vector<long double> SinPow4() {
  std::vector<long double> S(256);
  for (int i = 0; i < 256; ++i) {
    const long double s = std::sin(vga::Pi * i / 256);
    S[i] = vga::Real48(s * s * (s * s));
  }
  return S;
}

std::vector<uint8_t> LightTable() {
  const std::vector<long double> S = SinPow4();
  std::vector<uint8_t> t(65536);
  for (int r = 0; r < 256; ++r)
    for (int c = 0; c < 256; ++c) t[256 * r + c] = static_cast<uint8_t>(vga::Round(62 * S[c] * S[r]));
  return t;
}

TEST(BumpMap, LightTable) {
  const std::vector<long double> S = SinPow4();
  EXPECT_EQ(S[0], 0.0L);
  EXPECT_EQ(S[64], 0.25L);
  EXPECT_EQ(S[192], 0.25L);
  EXPECT_EQ(S[128], 1.0L);

  const std::vector<uint8_t> t = LightTable();
  // Exactly 15.5 four times, and halves go to the even neighbour.
  struct Cell {
    int r, c, Grey;
  };
  constexpr Cell Cells[] = {{64, 128, 16}, {128, 64, 16}, {128, 192, 16}, {192, 128, 16}, {128, 128, 62}, {0, 128, 0},
                            {128, 0, 0},   {255, 128, 0}, {128, 255, 0},  {1, 128, 0},    {128, 1, 0}};
  for (const Cell& c : Cells) EXPECT_EQ(t[256 * c.r + c.c], c.Grey) << c.r << ", " << c.c;

  constexpr int Row128[32] = {0,  0,  0,  0,  1,  3,  6,  10, 16, 22, 30, 38, 45, 52, 57, 61,
                              62, 61, 57, 52, 45, 38, 30, 22, 16, 10, 6,  3,  1,  0,  0,  0};
  for (int k = 0; k < 32; ++k) EXPECT_EQ(t[256 * 128 + 8 * k], Row128[k]) << "column " << 8 * k;

  // The whole border is black, and nothing is brighter than 62.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(t[i], 0) << "row 0";
    EXPECT_EQ(t[256 * 255 + i], 0) << "row 255";
    EXPECT_EQ(t[256 * i], 0) << "column 0";
    EXPECT_EQ(t[256 * i + 255], 0) << "column 255";
  }
  EXPECT_EQ(*std::max_element(t.begin(), t.end()), 62);
}

// The word alone, before noise and smoothing: each set glyph bit a 4 x 2
// block of height 50 at 12,800 + 960 k + 32 n - 4 l.
std::vector<uint8_t> EmbossedText() {
  const uint8_t* Font = vga::RomFont(6);
  std::vector<uint8_t> m(65536, 0);
  const char Text[] = "ZyvaTrove";
  for (int n = 1; n <= 9; ++n)
    for (int k = 0; k < 16; ++k)
      for (int l = 0; l < 8; ++l)
        if (Font[16 * static_cast<uint8_t>(Text[n - 1]) + k] >> l & 1) {
          const int p = 12800 + 960 * k + 32 * n - 4 * l;
          for (int e = 0; e < 4; ++e) m[p + e] = m[p + 320 + e] = 50;
        }
  return m;
}

// The character cells span rows 40..86 and columns 4..291, character n
// columns 32 n - 28 .. 32 n + 3 (the ink of this font lies within rows
// 46..83 and columns 4..287); glyph rows are 3 screen rows apart, so one
// row in three stays flat; bit l of a glyph row lands 4 l columns left of
// bit 0, so the text reads left to right.
TEST(BumpMap, EmbossedTextPlacement) {
  const std::vector<uint8_t> m = EmbossedText();
  int Top = 200, Bottom = -1, Left = 320, Right = -1;
  for (int i = 0; i < 64000; ++i) {
    if (m[i] == 0) continue;
    ASSERT_EQ(m[i], 50);
    Top = std::min(Top, i / 320), Bottom = std::max(Bottom, i / 320);
    Left = std::min(Left, i % 320), Right = std::max(Right, i % 320);
    EXPECT_NE((i / 320 - 40) % 3, 2) << "row " << i / 320;
  }
  EXPECT_GE(Top, 40);
  EXPECT_LE(Bottom, 86);
  EXPECT_EQ(Left, 4);  // the foot of the "Z"
  EXPECT_LE(Right, 291);
  // Glyph bit l of row k of character n is the block at column 32 n - 4 l,
  // rows 40 + 3 k and 41 + 3 k.
  const uint8_t* Font = vga::RomFont(6);
  const char Text[] = "ZyvaTrove";
  for (int n = 1; n <= 9; ++n)
    for (int k = 0; k < 16; ++k)
      for (int l = 0; l < 8; ++l) {
        const bool Bit = Font[16 * static_cast<uint8_t>(Text[n - 1]) + k] >> l & 1;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 4; ++dx)
            EXPECT_EQ(m[320 * (40 + 3 * k + dy) + 32 * n - 4 * l + dx] == 50, Bit)
                << "character " << n << " row " << k << " bit " << l;
      }
}

// The relief as defined: noise from the generator's start, the word, four
// in-place smoothing passes over offsets 0..64,000.
std::vector<uint8_t> Relief() {
  vga::ResetRuntime();
  std::vector<uint8_t> m(65536, 0);
  uint16_t d = 0;
  for (int n = 0; n < 25000; ++n) {
    const uint16_t a = vga::Random(256);
    const uint16_t b = vga::Random(256);
    d = static_cast<uint16_t>(d + 256 * b + a);
    m[d] = static_cast<uint8_t>(vga::Random(25));
  }
  const std::vector<uint8_t> Text = EmbossedText();
  for (int i = 0; i < 65536; ++i)
    if (Text[i]) m[i] = Text[i];
  for (int pass = 0; pass < 4; ++pass)
    for (int k = 0; k <= 64000; ++k)
      m[k] = static_cast<uint8_t>((m[(k + 65535) & 0xFFFF] + m[k + 1] + m[(k + 65216) & 0xFFFF] + m[k + 320]) >> 2);
  return m;
}

TEST(BumpMap, PaletteIsGrey) {
  const vga::Screen f = testing_fx::RenderOrDie("BUMPMAP", 1);
  for (int i = 1; i <= 64; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f.Dac[3 * i + k], i % 64) << "entry " << i;
  const vga::DacTable& bios = vga::DefaultPalette();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.Dac[k], bios[k]);
  for (int i = 65 * 3; i < 768; ++i) EXPECT_EQ(f.Dac[i], bios[i]) << "DAC byte " << i;
}

// Frame n lights the relief from LightX = 2 (n - 1), LightY = n - 1 until
// the first turns: frame 162 has LightX = 322, frame 202 LightY = 201.
// Top-row pixels take their upper neighbours from the unsmoothed bytes
// 65,216..65,535, the left one of pixel 0 is byte 65,535.
TEST(BumpMap, FramesLightTheReliefFromTheLight) {
  const std::vector<uint8_t> m = Relief();
  const std::vector<uint8_t> Light = LightTable();
  struct Case {
    uint64_t Frame;
    int LightX, LightY;
  };
  constexpr Case Cases[] = {{1, 0, 0},       {2, 2, 1},       {100, 198, 99}, {162, 322, 161},
                            {163, 320, 162}, {202, 242, 201}, {203, 240, 200}};
  for (const Case& c : Cases) {
    const vga::Screen f = testing_fx::RenderOrDie("BUMPMAP", c.Frame);
    const int lx = c.LightX + 128, ly = c.LightY + 128;
    int Wrong = 0, Lit = 0;
    for (int y = 1; y <= 200; ++y) {
      for (int x = 1; x <= 320; ++x) {
        const uint16_t q = static_cast<uint16_t>(320 * (y - 1) + x - 1);
        const int cc = std::clamp(m[static_cast<uint16_t>(q + 1)] - m[static_cast<uint16_t>(q - 1)] - (x - lx), 0, 255);
        const int rr =
            std::clamp(m[static_cast<uint16_t>(q + 320)] - m[static_cast<uint16_t>(q - 320)] - (y - ly), 0, 255);
        const uint8_t Expected = Light[256 * rr + cc];
        Lit += Expected != 0;
        if (f.Pixels[q] != Expected && ++Wrong <= 5)
          ADD_FAILURE() << "frame " << c.Frame << " pixel (" << x - 1 << ", " << y - 1 << ")";
      }
    }
    EXPECT_EQ(Wrong, 0) << "frame " << c.Frame;
    EXPECT_GT(Lit, 1000) << "frame " << c.Frame;
  }
}

// Three draws a grain of noise and none while it runs.
TEST(BumpMap, ReliefTakes75000Numbers) {
  vga::ResetRuntime();
  for (int i = 0; i < 75000; ++i) vga::Random(25);
  const uint32_t Expected = vga::RandSeed();
  testing_fx::RenderOrDie("BUMPMAP", 3);
  EXPECT_EQ(vga::RandSeed(), Expected);
}

}  // namespace
