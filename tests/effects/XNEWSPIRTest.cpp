// The spiral table with picture changes: its palette, the numbers its
// texture takes, and whole frames against a model of the texture that every
// drawn pixel rewrites.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Runtime.h"

namespace {

// The DAC keeps 6 bits: green 256 - i div 2 and blue 64 - i div 10 wrap.
constexpr testing_fx::PaletteCheck Checks[] = {
    {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 63, 0}, {10, 5, 59, 63}, {64, 32, 32, 58}, {128, 0, 0, 52}, {255, 63, 1, 39},
};

TEST(XNewSpir, PaletteExamples) { testing_fx::ExpectPalette(testing_fx::RenderOrDie("XNEWSPIR", 1), Checks); }

// Three draws per speckle, 10,001 speckles, then none while it runs.
TEST(XNewSpir, TextureTakes30003Numbers) {
  vga::ResetRuntime();
  for (int i = 0; i < 30003; ++i) vga::Random(255);
  const uint32_t Expected = vga::RandSeed();
  testing_fx::RenderOrDie("XNEWSPIR", 3);
  EXPECT_EQ(vga::RandSeed(), Expected);
}

using Plane = std::array<uint8_t, 65536>;

// Every position of the screen and of row 200 below it is reached by a ray
// and gets 320 sy + sx (low 16 bits): the texture column from the screen
// row, the texture row from the screen column, both scaled down by 1.1.
// The rest, 64,320 on, stays 0.
std::vector<uint16_t> SpiralTable() {
  std::vector<uint16_t> t(65536, 0);
  for (int y = 0; y <= 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int sx = vga::Round(y / 1.1L) + 160;
      const int sy = vga::Round(x / 1.1L) + 100;
      t[320 * y + x] = static_cast<uint16_t>(320 * sy + sx);
    }
  }
  return t;
}

// The speckled, blurred texture the generator gives from its start.
Plane CloudTexture() {
  vga::ResetRuntime();
  Plane Tex{};
  uint16_t p = 0;
  for (int n = 0; n < 10001; ++n) {
    const int a = vga::Random(255);
    const int b = vga::Random(255);
    p = static_cast<uint16_t>(p + 256 * b + a);
    Tex[p] = static_cast<uint8_t>(vga::Random(255));
  }
  for (int pass = 0; pass < 8; ++pass)
    for (int j = 0; j < 65536; ++j)
      Tex[j] = static_cast<uint8_t>(
          (Tex[(j - 321) & 0xFFFF] + Tex[(j + 320) & 0xFFFF] + Tex[j] + Tex[(j - 2) & 0xFFFF]) / 4);
  return Tex;
}

// Frame k reads the texture at offset 316 (k - 1) further on: every
// position takes its byte plus 1 and writes it one place before, and later
// positions read what earlier ones wrote (row 69 reads what row 0 wrote,
// through the table's 16-bit wrap).  The offset wraps after frame 207, and
// by frame 400 bytes have climbed past 255 to 0.
TEST(XNewSpir, FramesFollowTheTextureTheyRewrite) {
  const std::vector<uint16_t> Tab = SpiralTable();
  EXPECT_EQ(Tab[0], 32160);            // (0, 0): column 160, row 100
  EXPECT_EQ(Tab[320 * 106 + 114], 0);  // 320 * 204 + 256 = 65,536
  EXPECT_EQ(Tab[320 * 200 + 319], (320 * 390 + 342) % 65536);
  Plane Tex = CloudTexture();
  std::array<uint8_t, 64000> Screen{};
  uint16_t Offset = 0;
  int Wraps = 0;
  int ReadsOfNewBytes = 0;
  std::vector<uint32_t> WrittenIn(65536, 0);
  for (uint64_t k = 1; k <= 400; ++k) {
    for (int i = 0; i < 65536; ++i) {
      const uint16_t q = static_cast<uint16_t>(Tab[i] + Offset);
      ReadsOfNewBytes += WrittenIn[q] == k;
      const uint8_t c = static_cast<uint8_t>(Tex[q] + 1);
      Wraps += c == 0;
      Tex[static_cast<uint16_t>(q - 1)] = c;
      WrittenIn[static_cast<uint16_t>(q - 1)] = static_cast<uint32_t>(k);
      if (i < 64000) Screen[i] = c;
    }
    Offset = static_cast<uint16_t>(Offset + 316);
    if (k <= 2 || (k >= 207 && k <= 209) || k == 400) {
      const vga::Screen f = testing_fx::RenderOrDie("XNEWSPIR", k);
      for (int i = 0; i < 64000; ++i) ASSERT_EQ(f.Pixels[i], Screen[i]) << "frame " << k << " pixel " << i;
    }
  }
  EXPECT_GT(Wraps, 0);
  EXPECT_GT(ReadsOfNewBytes, 0);
}

}  // namespace
