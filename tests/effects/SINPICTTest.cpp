// The sine picture: frames against the sampling rule over a picture built
// and blurred as defined (across the byte wraps of T1 and T2), the
// transparency threshold, the colours that wrap past 250, and a second run
// that starts afresh.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Machine.h"
#include "vga/Runtime.h"

namespace {

using TPicture = std::vector<uint8_t>;

void DrawWord(TPicture& pic, const std::string& s, int a, int b) {
  const uint8_t* font = vga::RomFont(6);
  for (int n = 1; n <= static_cast<int>(s.size()); ++n)
    for (int k = 0; k < 16; ++k)
      for (int l = 0; l < 8; ++l) {
        if (!(font[16 * static_cast<uint8_t>(s[n - 1]) + k] >> l & 1)) continue;
        const int e = 512 * b + a + 20480 + 2592 * n + 1536 * k - 4 * l;
        for (int d : {0, 1, 2, 3, 512, 513, 514, 515}) pic[(e + d) & 0xFFFF] = 90;
      }
}

// The three words, then five in-place passes of the four-neighbour mean.
TPicture DefinedPicture() {
  TPicture pic(65536, 0);
  DrawWord(pic, "Varkel", 10, 10);
  DrawWord(pic, "Zyva", 50, 50);
  DrawWord(pic, "Trove", 70, 90);
  for (int pass = 0; pass < 5; ++pass)
    for (int e = 0; e < 65536; ++e)
      pic[e] = static_cast<uint8_t>(
          (pic[(e + 512) & 0xFFFF] + pic[(e - 512) & 0xFFFF] + pic[(e + 1) & 0xFFFF] + pic[(e - 2) & 0xFFFF]) / 4);
  return pic;
}

int Shift(int i) { return vga::Round(25 * std::sin(2 * (i & 255) * vga::Pi / 256)) + 10; }

struct Sampled {
  std::array<uint8_t, 64000> Pixels{};
  int At16 = 0;  // shown samples of brightness 16
  int At17 = 0;  // and of 17
};

// Frame n samples with T1 = n - 1 and T2 = 3 (n - 1), both bytes.
Sampled SamplingRule(const TPicture& pic, int n) {
  const int T1 = (n - 1) & 255;
  const int T2 = 3 * (n - 1) & 255;
  Sampled s;
  for (int y = 0; y <= 200; ++y)
    for (int j = 0; j < 320; ++j) {
      const int idx = (512 * (y + T2 - T1 - Shift(y + T2 + 320 - j)) + j - Shift(y + T2)) & 0xFFFF;
      const int p = pic[idx];
      const int At = 320 * y + j - 1;
      if (At < 0 || At >= 64000) continue;
      s.At16 += p == 16;
      s.At17 += p == 17;
      if (p > 16) s.Pixels[At] = static_cast<uint8_t>(p - y + T1);
    }
  return s;
}

// Frame 87 is the first with T2 wrapped and T1 not (T2 - T1 < 0), frame
// 257 has T1 back at 0.  Brightness 16 leaves the background, 17 is drawn
// (as colour 17 - y + T1), and both occur on screen.
TEST(SinPict, FramesFollowTheSamplingRuleWith16Transparent) {
  const TPicture pic = DefinedPicture();
  for (int n : {1, 2, 86, 87, 200, 257, 600}) {
    const Sampled e = SamplingRule(pic, n);
    const vga::Screen f = testing_fx::RenderOrDie("SINPICT", n);
    for (int i = 0; i < 64000; ++i)
      ASSERT_EQ(f.Pixels[i], e.Pixels[i]) << "frame " << n << " (" << i % 320 << ", " << i / 320 << ")";
    EXPECT_GT(e.At16, 0) << "frame " << n;
    EXPECT_GT(e.At17, 0) << "frame " << n;
  }
}

// If 16 were drawn or 17 left out, the pictures would differ: the rule
// with the threshold moved by one is not the frame.
TEST(SinPict, TheThresholdIsExactlyAbove16) {
  const TPicture pic = DefinedPicture();
  const vga::Screen f = testing_fx::RenderOrDie("SINPICT", 1);
  TPicture Lower = pic;
  TPicture Higher = pic;
  for (uint8_t& b : Lower) b = b == 16 ? 17 : b;   // 16 drawn
  for (uint8_t& b : Higher) b = b == 17 ? 16 : b;  // 17 left out
  EXPECT_NE(SamplingRule(Lower, 1).Pixels, f.Pixels);
  EXPECT_NE(SamplingRule(Higher, 1).Pixels, f.Pixels);
  EXPECT_EQ(SamplingRule(pic, 1).Pixels, f.Pixels);
}

// The blur runs in place: the bytes at e - 512 and e - 2 are this pass's.
// A blur from a copy of the previous pass gives another picture, and the
// frames show which one was made.
TEST(SinPict, TheBlurIsInPlace) {
  TPicture pic(65536, 0);
  DrawWord(pic, "Varkel", 10, 10);
  DrawWord(pic, "Zyva", 50, 50);
  DrawWord(pic, "Trove", 70, 90);
  for (int pass = 0; pass < 5; ++pass) {
    const TPicture from = pic;
    for (int e = 0; e < 65536; ++e)
      pic[e] = static_cast<uint8_t>(
          (from[(e + 512) & 0xFFFF] + from[(e - 512) & 0xFFFF] + from[(e + 1) & 0xFFFF] + from[(e - 2) & 0xFFFF]) / 4);
  }
  const vga::Screen f = testing_fx::RenderOrDie("SINPICT", 1);
  EXPECT_NE(SamplingRule(pic, 1).Pixels, f.Pixels);
  EXPECT_EQ(SamplingRule(DefinedPicture(), 1).Pixels, f.Pixels);
}

// p - y + T1 wraps modulo 256: the colours 251..255, which keep the BIOS
// palette, are shown too.
TEST(SinPict, ShownColoursWrapPast250) {
  const vga::Screen f = testing_fx::RenderOrDie("SINPICT", 30);
  int Wrapped = 0;
  for (uint8_t p : f.Pixels) Wrapped += p >= 251;
  EXPECT_GT(Wrapped, 0);
}

// Nothing carries over: the picture, the table and the counters are made
// anew, so a second run shows the first run's frames.
TEST(SinPict, ASecondRunStartsAfresh) {
  for (int n : {1, 40}) {
    EXPECT_EQ(testing_fx::RenderOrDie("SINPICT", n, 2).Pixels, testing_fx::RenderOrDie("SINPICT", n).Pixels)
        << "frame " << n;
  }
}

}  // namespace
