// The sine line: the whole virtual screen, spare rows included, against the
// block rule drawn with the sine itself; the columns and rows the blocks
// keep to; the narrow green and blue of the palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DEMOVGA.h"
#include "effects/FrameHash.h"
#include "host/Headless.h"
#include "program/Catalog.h"
#include "program/Program.h"
#include "shell/EffectCatalog.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"
#include "vga/Runtime.h"

namespace {

// The first 64,800 bytes of the virtual screen (the picture and the spare
// rows that ClearVirtual clears) at the end of frame N of a fresh run.
std::vector<uint8_t> VirtAtFrame(const char* name, uint64_t frame) {
  program::StartUnits();
  const int index = program::FindEntry(name);
  EXPECT_GE(index, 0) << name;
  std::vector<uint8_t> v;
  if (index < 0) return v;
  host::HeadlessHost headless;
  const vga::ScopedHost scope(&headless);
  headless.OnFrame = [&](uint64_t n) {
    if (n != frame) return;
    v.assign(Virt, Virt + 64800);
    vga::PushKey(vga::kbSpace);
  };
  shell::RunEffectAt(index, *shell::EffectCatalog());
  return v;
}

// The blocks of frame n (T = n - 1) filled one by one, in drawing order,
// each at 160 + Round(a sin(k pi / 80)) with the sine of k itself.
std::vector<uint8_t> BlockRule(int n) {
  std::vector<uint8_t> v(65536, 0);
  const int32_t T = n - 1;
  for (int y = 1; y <= 200; ++y) {
    const int h = y + 30 > 200 ? 201 - y : 30;
    const int32_t a[3] = {y / 5 + 30, y / 15 + 40, y / 15 + 40};
    const int32_t k[3] = {y + 1000 + T, 2 * T + y, 3 * T + y};
    for (int r = 0; r < 3; ++r) {
      const int32_t w = vga::Round(a[r] * std::sin(k[r] * vga::Pi / 80));
      uint16_t off = static_cast<uint16_t>(320 * y + 160 + w);
      for (int row = 0; row < h; ++row, off = static_cast<uint16_t>(off + 320))
        for (int x = 0; x < 10; ++x) v[static_cast<uint16_t>(off + x)] = static_cast<uint8_t>(y);
    }
  }
  v.resize(64800);
  return v;
}

TEST(SinLine, VirtualScreenIsTheBlockRuleSpareRowsIncluded) {
  for (int n : {1, 2, 41, 81, 600, 5000}) {
    const std::vector<uint8_t> v = VirtAtFrame("SINLINE", n);
    const std::vector<uint8_t> e = BlockRule(n);
    ASSERT_EQ(v.size(), e.size());
    for (size_t i = 0; i < e.size(); ++i)
      ASSERT_EQ(v[i], e[i]) << "frame " << n << " byte " << i << " (row " << i / 320 << ")";
  }
}

// Over one whole period of the waves (160 frames): row 0 is never drawn,
// the blocks end on the spare row 200 and leave the two rows below it
// clear, and they keep within columns 90..239, reaching both only on the
// spare row (a is 70 there, 69 at most above it).
TEST(SinLine, BlocksKeepToColumns90To239AndRows1To200) {
  int Left = 320, Right = -1, ShownLeft = 320, ShownRight = -1;
  for (int n = 1; n <= 160; ++n) {
    const std::vector<uint8_t> v = VirtAtFrame("SINLINE", n);
    ASSERT_EQ(v.size(), 64800u);
    for (int i = 0; i < 320; ++i) ASSERT_EQ(v[i], 0) << "frame " << n << " row 0";
    for (int i = 201 * 320; i < 64800; ++i) ASSERT_EQ(v[i], 0) << "frame " << n << " byte " << i;
    int SpareLit = 0;
    for (int i = 320; i < 201 * 320; ++i) {
      if (v[i] == 0) continue;
      const int c = i % 320;
      Left = std::min(Left, c);
      Right = std::max(Right, c);
      if (i < 200 * 320) {
        ShownLeft = std::min(ShownLeft, c);
        ShownRight = std::max(ShownRight, c);
      } else {
        ++SpareLit;
        EXPECT_GE(v[i], 171) << "frame " << n << " spare column " << c;
      }
    }
    EXPECT_GT(SpareLit, 0) << "frame " << n;
  }
  EXPECT_EQ(Left, 90);
  EXPECT_EQ(Right, 239);
  EXPECT_EQ(ShownLeft, 91);
  EXPECT_EQ(ShownRight, 238);
}

// Red runs the full 2..62 every 24 entries; green and blue stay low.
TEST(SinLine, GreenAndBlueOnlyWanderBetween2And21) {
  const vga::Screen f = testing_fx::RenderOrDie("SINLINE", 1);
  for (int i = 0; i <= 250; ++i) {
    EXPECT_GE(f.Dac[3 * i], 2) << "entry " << i;
    EXPECT_LE(f.Dac[3 * i], 62) << "entry " << i;
    for (int c = 1; c <= 2; ++c) {
      EXPECT_GE(f.Dac[3 * i + c], 2) << "entry " << i;
      EXPECT_LE(f.Dac[3 * i + c], 21) << "entry " << i;
    }
  }
}

}  // namespace
