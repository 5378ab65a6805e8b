// The sine flag: its two ramps, the wave read back from where the dots sit
// (with its jump at the wrap), every phase against the dot rule, the range
// of the dot offsets; and the pause each effect of the sinus group makes
// between two frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "effects/FrameHash.h"
#include "host/Headless.h"
#include "program/Catalog.h"
#include "program/Program.h"
#include "shell/EffectCatalog.h"
#include "vga/Adapter.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"
#include "vga/Runtime.h"

namespace {

TEST(SinFlag, YellowRampThenBlues) {
  const vga::Screen f = testing_fx::RenderOrDie("SINFLAG", 1);
  EXPECT_TRUE(f.Dac[0] == 0 && f.Dac[1] == 0 && f.Dac[2] == 0);
  for (int i = 1; i <= 19; ++i) {
    EXPECT_EQ(f.Dac[3 * i], 2 * i) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 1], 3 * i) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 2], 0) << "entry " << i;
  }
  // Entry 20 is written twice; the blue wins.
  for (int i = 20; i <= 40; ++i) {
    EXPECT_EQ(f.Dac[3 * i], 0) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 1], 0) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 2], 60 - i) << "entry " << i;
  }
  const vga::DacTable& bios = vga::DefaultPalette();
  for (int i = 41 * 3; i < 768; ++i) EXPECT_EQ(f.Dac[i], bios[i]) << "DAC byte " << i;
}

// FlagWave[n] = Round(8 sin(n / 10)), n in radians / 10.  Entry 255 is 3
// and entry 0 is 0: four periods and a bit, so the wave jumps at the wrap.
struct WaveCase {
  int Index, D;
};
constexpr WaveCase Wave[] = {
    {0, 0}, {1, 1}, {15, 8}, {16, 8}, {47, -8}, {63, 0}, {125, -1}, {126, 0}, {219, 1}, {250, -1}, {254, 2}, {255, 3},
};

// Dot (i, j) is lit at column 3j + d + 80, row 3i + d + 31 in colour 40 - i,
// with d the wave entry (i + j + Phase) mod 256; frame k has Phase
// 210 + k - 1.  A row's dots all differ in colour from other rows' and in
// column from each other, so the dot is found by its colour alone.
TEST(SinFlag, DotsSitWhereTheWaveTableSays) {
  constexpr int i = 10;
  constexpr int j = 20;
  for (const WaveCase& c : Wave) {
    const int Phase = (c.Index - i - j + 512) % 256;
    const int k = (Phase - 210 + 256) % 256 + 1;
    const vga::Screen f = testing_fx::RenderOrDie("SINFLAG", k);
    int Found = -99;
    for (int d = -8; d <= 8; ++d)
      if (f.Pixels[320 * (3 * i + d + 31) + 3 * j + d + 80] == 40 - i) Found = d;
    EXPECT_EQ(Found, c.D) << "wave entry " << c.Index << " (frame " << k << ")";
  }
}

// Every one of the 256 phases gives exactly the picture of the rule: 39
// visible rows of 59 dots on black (row 40 is drawn in colour 0), no dot
// lost under another.  The lit offsets stay inside 8,395..51,145, and the
// lowest one is reached.
TEST(SinFlag, EveryPhaseIsTheDotRuleInsideTheOffsetRange) {
  std::array<int16_t, 256> D{};
  for (int n = 0; n < 256; ++n) D[n] = static_cast<int16_t>(vga::Round(8 * std::sin(n / 10.0L)));
  int Lowest = 64000;
  int Highest = -1;
  for (int k = 1; k <= 256; ++k) {
    const int Phase = (210 + k - 1) % 256;
    std::array<uint8_t, 64000> Expected{};
    for (int i = 1; i <= 40; ++i)
      for (int j = 1; j <= 59; ++j) {
        const int d = D[(i + j + Phase) % 256];
        Expected[320 * (3 * i + d) + 10000 + 3 * j + d] = static_cast<uint8_t>(40 - i);
      }
    const vga::Screen f = testing_fx::RenderOrDie("SINFLAG", k);
    ASSERT_TRUE(std::equal(Expected.begin(), Expected.end(), f.Pixels.begin()))
        << "frame " << k << " (phase " << Phase << ")";
    int Lit = 0;
    for (int p = 0; p < 64000; ++p) {
      if (f.Pixels[p] == 0) continue;
      ++Lit;
      Lowest = std::min(Lowest, p);
      Highest = std::max(Highest, p);
    }
    EXPECT_EQ(Lit, 39 * 59) << "frame " << k;
  }
  EXPECT_EQ(Lowest, 8395);
  EXPECT_LE(Highest, 51145);
}

// The clock the headless host advances for Delay, read at every frame end.
std::vector<uint64_t> TicksAtFrameEnds(const char* name, uint64_t frames) {
  program::StartUnits();
  const int index = program::FindEntry(name);
  EXPECT_GE(index, 0) << name;
  if (index < 0) return {};
  host::HeadlessHost headless;
  const vga::ScopedHost scope(&headless);
  std::vector<uint64_t> ticks;
  headless.OnFrame = [&](uint64_t n) {
    ticks.push_back(headless.Elapsed());
    if (n == frames) vga::PushKey(vga::kbSpace);
  };
  shell::RunEffectAt(index, *shell::EffectCatalog());
  return ticks;
}

struct PauseCase {
  const char* Name;
  uint64_t Milliseconds;
};
constexpr PauseCase Pauses[] = {
    {"SINPLAS2", 0}, {"SINFLAG", 10}, {"SINLINE", 0}, {"SINLETER", 15}, {"SINPICT", 0},
};

TEST(SinGroup, PauseBetweenTwoFrames) {
  for (const PauseCase& c : Pauses) {
    const std::vector<uint64_t> t = TicksAtFrameEnds(c.Name, 5);
    ASSERT_EQ(t.size(), 5u) << c.Name;
    for (size_t n = 1; n < t.size(); ++n) EXPECT_EQ(t[n] - t[n - 1], c.Milliseconds) << c.Name << " frame " << n + 1;
  }
}

}  // namespace
