// Rotation and zoom: the palette, the tables and the texture, and frames
// against the closed form of the walk, at the angles and zooms its edge
// cases name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/FrameHash.h"
#include "vga/Runtime.h"

namespace {

using vga::Pi;

int32_t SinTab(int i) { return vga::Round(256 * std::sin(Pi * i / 128)); }
int32_t CosTab(int i) { return vga::Round(256 * std::cos(Pi * i / 128)); }

// Column i, row j: a bowl that wraps past 255 near the corners.
uint8_t Texel(int32_t i, int32_t j) {
  return static_cast<uint8_t>((128 - j) * (128 - j) / 120 + (128 - i) * (128 - i) / 120 + 20);
}

TEST(RotoZoom, TablesAndTexture) {
  struct Entry {
    int i, Sin, Cos;
  };
  constexpr Entry Tables[] = {
      {0, 0, 256}, {1, 6, 256}, {32, 181, 181}, {64, 256, 0}, {128, 0, -256}, {192, -256, 0},
  };
  for (const Entry& e : Tables) {
    EXPECT_EQ(SinTab(e.i), e.Sin) << "entry " << e.i;
    EXPECT_EQ(CosTab(e.i), e.Cos) << "entry " << e.i;
  }
  struct Tex {
    int Column, Row, Value;
  };
  // The middle of the left and top edges is 156; of the right and bottom
  // edges, one texel nearer the middle, 154.
  constexpr Tex Texels[] = {
      {128, 128, 20}, {0, 128, 156}, {128, 0, 156}, {255, 128, 154}, {128, 255, 154}, {0, 0, 36}, {255, 255, 32},
  };
  for (const Tex& t : Texels) EXPECT_EQ(Texel(t.Column, t.Row), t.Value);
}

TEST(RotoZoom, PaletteClimbsAndFallsTwice) {
  const vga::Screen f = testing_fx::RenderOrDie("SCALING", 1);
  for (int i = 0; i <= 255; ++i) {
    EXPECT_EQ(f.Dac[3 * i], (i / 2) % 64) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 1], (256 - i / 2) % 64) << "entry " << i;
    EXPECT_EQ(f.Dac[3 * i + 2], i / 10) << "entry " << i;
  }
  constexpr testing_fx::PaletteCheck Checks[] = {
      {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 63, 0}, {3, 1, 63, 0}, {127, 63, 1, 12}, {128, 0, 0, 12}, {255, 63, 1, 25},
  };
  testing_fx::ExpectPalette(f, Checks);
}

// Zoom and angle of each frame: the zoom bounces at 100 and 1,500, the angle
// turns back whenever the frame's draw of Random(200) is 10.
struct TView {
  int32_t z, a;
};

std::vector<TView> Views(int Frames) {
  vga::ResetRuntime();
  std::vector<TView> v;
  int32_t z = 1256, dz = 10, a = 1, da = 1;
  for (int n = 1; n <= Frames; ++n) {
    v.push_back({z, a});
    z += dz;
    if (z <= 100 || z >= 1500) dz = -dz;
    a = (a + da) & 255;
    if (vga::Random(200) == 10) da = -da;
  }
  return v;
}

// Pixel (x, y) reads column (U0 + A x + B y) >> 8 and row
// (V0 + B x + (A + 256) y) >> 8, all modulo 65,536.
void ExpectClosedForm(const vga::Screen& f, TView view, int n) {
  const int32_t A = view.z * CosTab(view.a) / 256;
  const int32_t B = view.z * SinTab(view.a) / 256;
  const int32_t U0 = ((A * 100) >> 8) + 256 * ((B * 160) >> 8);
  const int32_t V0 = ((B * 100) >> 8) + 256 * ((A * 160) >> 8);
  int Wrong = 0;
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      const uint16_t u = static_cast<uint16_t>(U0 + A * x + B * y);
      const uint16_t v = static_cast<uint16_t>(V0 + B * x + (A + 256) * y);
      const uint8_t Expected = Texel(u >> 8, v >> 8);
      if (f.Pixels[320 * y + x] != Expected && ++Wrong <= 5)
        ADD_FAILURE() << "frame " << n << " (z " << view.z << ", a " << view.a << ") pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(Wrong, 0) << "frame " << n;
}

TEST(RotoZoom, FramesFollowTheClosedForm) {
  const std::vector<TView> v = Views(1200);
  // The first frames, the first one at each of these angles and zooms, and
  // the first after the turning direction changes.
  std::vector<int> Frames = {1, 2};
  const auto First = [&](auto Pred) {
    for (int n = 1; n <= static_cast<int>(v.size()); ++n)
      if (Pred(n)) return n;
    return 0;
  };
  for (int32_t a : {0, 64, 255}) Frames.push_back(First([&](int n) { return v[n - 1].a == a; }));
  for (int32_t z : {1506, 96}) Frames.push_back(First([&](int n) { return v[n - 1].z == z; }));
  Frames.push_back(First([&](int n) {
    return n >= 3 && (v[n - 1].a - v[n - 2].a) * (v[n - 2].a - v[n - 3].a) < 0 && v[n - 2].a != 0 && v[n - 2].a != 255;
  }));
  for (int n : Frames) {
    ASSERT_NE(n, 0);
    ExpectClosedForm(testing_fx::RenderOrDie("SCALING", n), v[n - 1], n);
  }
}

// At a = 0 the step B is 0: each screen row is one texture row, and the
// rows advance by (z + 256) / 256 texels.
TEST(RotoZoom, AtAngleZeroEachRowIsOneTextureRow) {
  const std::vector<TView> v = Views(1200);
  int n = 1;
  while (v[n - 1].a != 0) ++n;
  const vga::Screen f = testing_fx::RenderOrDie("SCALING", n);
  const int32_t A = v[n - 1].z;
  const int32_t U0 = (A * 100) >> 8;
  const int32_t V0 = 256 * ((A * 160) >> 8);
  for (int32_t y = 0; y < 200; y += 13) {
    const int32_t Row = static_cast<uint16_t>(V0 + (A + 256) * y) >> 8;
    for (int32_t x = 0; x < 320; ++x)
      ASSERT_EQ(f.Pixels[320 * y + x], Texel(static_cast<uint16_t>(U0 + A * x) >> 8, Row))
          << "frame " << n << " (" << x << ", " << y << ")";
  }
}

TEST(RotoZoom, DrawsOneNumberAFrame) {
  vga::ResetRuntime();
  for (int i = 0; i < 9; ++i) vga::Random(200);
  const uint32_t Expected = vga::RandSeed();
  testing_fx::RenderOrDie("SCALING", 9);
  EXPECT_EQ(vga::RandSeed(), Expected);
}

}  // namespace
