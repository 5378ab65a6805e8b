// The snowfall: its own generator, the flakes' speeds and moves, and the
// generator state and positions that a second run carries on from.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Adapter.h"
#include "vga/Machine.h"

namespace {

// The snowfall as it is stated, from program start, run after run.
struct TSnowModel {
  uint16_t State = 0;
  struct Flake {
    uint8_t StepX = 0, StepY = 0;
    uint16_t Pos = 0;
  };
  std::array<Flake, 3001> Flakes{};
  vga::Plane Screen{};

  uint16_t Next() {
    const uint16_t x = State ^ 43605;
    State = static_cast<uint16_t>(((x << 1) | (x >> 15)) + 280);
    return State;
  }
  // One run of Frames frames: the mode switch clears the screen, every
  // record gets new speeds, the flakes keep their places.
  void Run(int Frames) {
    Screen.fill(0);
    for (Flake& f : Flakes) {
      const uint16_t s = Next();
      f.StepY = static_cast<uint8_t>((s >> 8) * 240 / 256 + 5);
      f.StepX = static_cast<uint8_t>(f.StepY * (s & 255) / 256 + 1);
    }
    for (int n = 0; n < Frames; ++n) {
      for (int i = 1; i <= 3000; ++i) {
        Flake& f = Flakes[i];
        const uint16_t s = Next();
        Screen[f.Pos] = 0;
        if (f.StepX >= (s & 255)) ++f.Pos;
        if (f.StepY >= (s >> 8)) f.Pos = static_cast<uint16_t>(f.Pos + 320);
        Screen[f.Pos] = static_cast<uint8_t>((f.StepY >> 5) + 24);
      }
    }
  }
};

TEST(Snowfall, GeneratorFromStateZero) {
  TSnowModel m;
  EXPECT_EQ(m.Next(), 21955);  // 55C3h: AA55h rotated to 54ABh, plus 118h
  EXPECT_EQ(m.Next(), 69);
  EXPECT_EQ(m.Next(), 21817);
}

void ExpectFrame(const vga::Screen& f, const TSnowModel& m, int frame, int run) {
  int Wrong = 0;
  for (int k = 0; k < 64000; ++k) {
    if (f.Pixels[k] != m.Screen[k] && ++Wrong <= 5)
      ADD_FAILURE() << "frame " << frame << " run " << run << " pixel " << k << ": " << int{f.Pixels[k]}
                    << ", expected " << int{m.Screen[k]};
  }
  EXPECT_EQ(Wrong, 0) << "frame " << frame << " run " << run;
}

// Frames of the first run and of a second run in the same program, which
// goes on with the generator where the first left it and starts its flakes
// where they were, on a black screen.
TEST(Snowfall, FramesOfTwoRunsFollowTheRules) {
  struct Case {
    int Frame, Runs;
  };
  for (const Case c : {Case{1, 1}, Case{2, 1}, Case{90, 1}, Case{1, 2}, Case{90, 2}}) {
    TSnowModel m;
    for (int r = 0; r < c.Runs; ++r) m.Run(c.Frame);
    ExpectFrame(testing_fx::RenderOrDie("SNOWFALL", c.Frame, c.Runs), m, c.Frame, c.Runs);
  }
}

// On the program's first run every flake starts at the top-left pixel, so
// the first frame shows at most the four places one move can reach, and
// in frame N nothing lies below row N or right of column N.  A second run
// starts the flakes where the first left them: in its frame N they reach
// down to row 2N.
TEST(Snowfall, FirstRunBurstsFromTheCorner) {
  const vga::Screen First = testing_fx::RenderOrDie("SNOWFALL", 1);
  for (int k = 0; k < 64000; ++k) {
    if (k == 0 || k == 1 || k == 320 || k == 321) continue;
    ASSERT_EQ(First.Pixels[k], 0) << "pixel " << k;
  }
  auto LitBeyond = [](const vga::Screen& f, int n) {
    int Lit = 0;
    for (int k = 0; k < 64000; ++k) Lit += f.Pixels[k] != 0 && (k / 320 > n || k % 320 > n);
    return Lit;
  };
  EXPECT_EQ(LitBeyond(testing_fx::RenderOrDie("SNOWFALL", 90), 90), 0);
  EXPECT_GT(LitBeyond(testing_fx::RenderOrDie("SNOWFALL", 90, 2), 90), 100);
}

// Greys 24..31 of the default palette and black; no palette entry changes.
TEST(Snowfall, DrawsInTheDefaultGreysOnly) {
  const vga::Screen f = testing_fx::RenderOrDie("SNOWFALL", 400);
  EXPECT_EQ(f.Dac, vga::DefaultPalette());
  std::array<int, 256> Count{};
  for (uint8_t v : f.Pixels) ++Count[v];
  for (int v = 1; v < 256; ++v) {
    if (v < 24 || v > 31) {
      EXPECT_EQ(Count[v], 0) << "colour " << v;
    }
  }
  EXPECT_GT(Count[24] + Count[31], 0);
  EXPECT_GT(Count[27] + Count[28], 0);
}

}  // namespace
