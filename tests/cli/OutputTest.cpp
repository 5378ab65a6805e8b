// The PNG the command line writes, decoded and compared pixel by pixel with
// the frame it was made from.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/Output.h"

namespace {

struct Decoded {
  int W = 0, H = 0;
  std::vector<uint8_t> Rgb;
};

Decoded DecodePng(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded d;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return d;
  d.W = static_cast<int>(image.width);
  d.H = static_cast<int>(image.height);
  d.Rgb = std::move(rgb);
  return d;
}

// Every index on the picture, and the DAC holding every 6-bit level in each
// of the three colours.
vga::Screen AllLevels() {
  vga::Screen f;
  for (int i = 0; i < 64000; ++i) f.Pixels[i] = static_cast<uint8_t>((i % 320) ^ (i / 320));
  for (int i = 0; i < 256; ++i) {
    f.Dac[3 * i] = static_cast<uint8_t>(i & 63);
    f.Dac[3 * i + 1] = static_cast<uint8_t>(63 - (i & 63));
    f.Dac[3 * i + 2] = static_cast<uint8_t>((i * 7 + i / 64) & 63);
  }
  return f;
}

TEST(PngOutput, EachPixelIsItsDacColourScaledToEightBitsRounded) {
  const vga::Screen f = AllLevels();
  const Decoded png = DecodePng(cli::PngBytes(f));
  ASSERT_EQ(png.W, 320);
  ASSERT_EQ(png.H, 200);
  for (int i = 0; i < 64000; ++i) {
    const uint8_t index = f.Pixels[i];
    for (int c = 0; c < 3; ++c) {
      const long want = std::lround(f.Dac[3 * index + c] * 255.0 / 63.0);
      ASSERT_EQ(png.Rgb[3 * i + c], want) << "pixel " << i % 320 << "," << i / 320 << " colour " << c;
    }
  }
}

TEST(PngOutput, SixBitLevelsAsEightBitValues) {
  // Rounded: 11 * 255 / 63 = 44.52 is 45, where cutting it or repeating the
  // top bits below (v << 2 | v >> 4) gives 44; 48 * 255 / 63 = 194.29 is 194,
  // where repeating the bits gives 195.
  const struct {
    uint8_t Level, Value;
  } cases[] = {{0, 0}, {1, 4}, {11, 45}, {21, 85}, {32, 130}, {42, 170}, {48, 194}, {62, 251}, {63, 255}};
  for (const auto& c : cases) {
    vga::Screen f;  // every pixel index 0
    f.Dac[0] = c.Level;
    const Decoded png = DecodePng(cli::PngBytes(f));
    ASSERT_EQ(png.W, 320);
    EXPECT_EQ(png.Rgb[0], c.Value) << "level " << int(c.Level);
    EXPECT_EQ(png.Rgb[1], 0);
  }
}

}  // namespace
