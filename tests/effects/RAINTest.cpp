// The rain: the streak pattern the time of day seeds, the palette band of
// each frame, and the phase that a second run carries on from.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "effects/FrameHash.h"
#include "program/Catalog.h"
#include "vga/Adapter.h"
#include "vga/Runtime.h"

namespace {

vga::Screen RenderAt(vga::TimeOfDay t, uint64_t frame, int repeat = 1) {
  program::RenderRequest r;
  r.Frame = frame;
  r.Repeat = repeat;
  r.Time = t;
  const std::optional<vga::Screen> f = program::RenderEntry("RAIN", r);
  EXPECT_TRUE(f.has_value());
  return f.value_or(vga::Screen{});
}

constexpr vga::TimeOfDay Midnight{0, 0, 0, 0};
constexpr vga::TimeOfDay Afternoon{13, 45, 12, 34};

// The band's entry e = 135 - n in frame F of the first run, p = F + n in
// 16 bits: red = 1 - (p AND 60) and blue = 1 - (p AND 65), each kept to its
// low 6 bits, green 10.  Worked cases, then every entry of five frames.
struct BandCase {
  uint64_t Frame;
  int Entry, R, G, B;
};
constexpr BandCase BandCases[] = {
    {1, 133, 1, 10, 0},       // p = 3
    {1, 132, 61, 10, 1},      // p = 4
    {1, 128, 57, 10, 1},      // p = 8
    {1, 35, 29, 10, 0},       // p = 101, AND 60 = 36
    {2, 131, 61, 10, 1},      // p = 6
    {60, 75, 9, 10, 1},       // p = 120, AND 60 = 56
    {64, 35, 29, 10, 1},      // p = 164
    {65500, 35, 1, 10, 1},    // p = 65,600 wraps to 64
    {65500, 100, 5, 10, 0},   // p = 65,535
    {65500, 133, 37, 10, 1},  // p = 65,502
};

TEST(Rain, BandFollowsThePhase) {
  for (const BandCase& c : BandCases) {
    const vga::Screen f = RenderAt(Midnight, c.Frame);
    EXPECT_EQ(f.Dac[3 * c.Entry], c.R) << "frame " << c.Frame << " entry " << c.Entry;
    EXPECT_EQ(f.Dac[3 * c.Entry + 1], c.G) << "frame " << c.Frame << " entry " << c.Entry;
    EXPECT_EQ(f.Dac[3 * c.Entry + 2], c.B) << "frame " << c.Frame << " entry " << c.Entry;
  }
  const vga::DacTable& Bios = vga::DefaultPalette();
  for (uint64_t F : {1u, 2u, 61u, 65500u}) {
    const vga::Screen f = RenderAt(Midnight, F);
    for (int e = 35; e <= 133; ++e) {
      const uint16_t p = static_cast<uint16_t>(F + 135 - e);
      EXPECT_EQ(f.Dac[3 * e], (1 - (p & 60)) & 63) << "frame " << F << " entry " << e;
      EXPECT_EQ(f.Dac[3 * e + 1], 10) << "frame " << F << " entry " << e;
      EXPECT_EQ(f.Dac[3 * e + 2], p % 2 == 0 ? 1 : 0) << "frame " << F << " entry " << e;
    }
    // Entry 0 and the others keep what the mode switch loaded.
    for (int k = 0; k < 768; ++k) {
      if (k < 3 * 35 || k >= 3 * 134) {
        EXPECT_EQ(f.Dac[k], Bios[k]) << "frame " << F << " DAC byte " << k;
      }
    }
  }
}

// Randomize reads the time of day: RandSeed = DX 65536 + CX, CX = hour 256
// + minute, DX = second 256 + hundredths.  Column x starts at Random(65) and
// climbs by its step a per row, restarting at 1 above 64; the first step is
// 1, the next ones Random(5) + 1, drawn after each column.
TEST(Rain, ColumnsAreRampsFromTheTimeSeededGenerator) {
  for (const vga::TimeOfDay t : {Midnight, Afternoon}) {
    const vga::Screen f = RenderAt(t, 1);
    vga::RandSeed() = static_cast<uint32_t>((t.Second << 8 | t.Hundredths) << 16 | (t.Hour << 8 | t.Minute));
    int a = 1;
    for (int x = 0; x < 320; ++x) {
      int c = vga::Random(65);
      for (int y = 0; y < 200; ++y) {
        if (c > 64) c = 1;
        ASSERT_EQ(f.Pixels[320 * y + x], c + 35) << "column " << x << " row " << y;
        c += a;
      }
      a = vga::Random(5) + 1;
    }
  }
  const vga::Screen m = RenderAt(Midnight, 1);
  const vga::Screen n = RenderAt(Afternoon, 1);
  EXPECT_NE(m.Pixels, n.Pixels);
}

// The phase goes on from the run before: the second run's frame N is the
// first run's frame 2N (the headless clock stands still without a Delay, so
// both runs draw the same pattern).
TEST(Rain, SecondRunCarriesOnThePhase) {
  for (const vga::TimeOfDay t : {Midnight, Afternoon}) {
    const vga::Screen Second = RenderAt(t, 30, 2);
    const vga::Screen Once = RenderAt(t, 60);
    EXPECT_EQ(Second.Pixels, Once.Pixels);
    EXPECT_EQ(Second.Dac, Once.Dac);
    EXPECT_NE(Second.Dac, RenderAt(t, 30).Dac);
  }
}

// Frames at a time of day other than the command line's default, pinned as
// the table of pinned frames pins the others (each looked at as a PNG:
// vzt --render RAIN --time 13:45:12.34 --frame N --png F.png).
TEST(Rain, FramesAtAnotherTimeOfDayArePinned) {
  struct Pin {
    uint64_t Frame;
    int Repeat;
    uint64_t Hash;
  };
  constexpr Pin Pins[] = {
      {1, 1, 0xbc10bb0c5f5237aa},
      {150, 1, 0xe1d98b19160dac23},
      {100, 2, 0xd63586d40baa9897},
  };
  for (const Pin& p : Pins) {
    EXPECT_EQ(testing_fx::HashFrame(RenderAt(Afternoon, p.Frame, p.Repeat)), p.Hash)
        << "frame " << p.Frame << " run " << p.Repeat;
  }
}

}  // namespace
