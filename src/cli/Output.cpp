#include "cli/Output.h"

#include <png.h>

#include <vector>

#include "tv/Files.h"

namespace cli {

std::string RawBytes(const Frame& f) {
  std::string out(reinterpret_cast<const char*>(f.Pixels.data()), f.Pixels.size());
  out.append(reinterpret_cast<const char*>(f.Dac.data()), f.Dac.size());
  return out;
}

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

}  // namespace

std::string PngRgb(int width, int height, std::string_view rgb) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToString, nullptr);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(rgb.data() + 3 * width * y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string FrameRgb(const Frame& f) {
  std::array<uint8_t, 64> scale{};
  for (int v = 0; v < 64; ++v) scale[v] = static_cast<uint8_t>((v * 255 * 2 + 63) / (2 * 63));
  std::string rgb(320 * 200 * 3, '\0');
  for (int k = 0; k < 64000; ++k) {
    const uint8_t index = f.Pixels[k];
    for (int c = 0; c < 3; ++c) rgb[3 * k + c] = static_cast<char>(scale[f.Dac[3 * index + c] & 0x3F]);
  }
  return rgb;
}

std::string PngBytes(const Frame& f) { return PngRgb(320, 200, FrameRgb(f)); }

bool WriteFrameFiles(const std::optional<std::string>& raw, const std::optional<std::string>& png,
                     const Frame& f, std::string& error) {
  std::string rawBytes, pngBytes;
  std::vector<tv::TOutputFile> outputs;
  auto add = [&](const std::string& path, std::string& bytes) {
    tv::TOutputFile out{path == "-" ? "standard output" : path, bytes};
    if (path == "-") out.Fd = 1;
    outputs.push_back(out);
  };
  if (raw) add(*raw, rawBytes = RawBytes(f));
  if (png) add(*png, pngBytes = PngBytes(f));
  return tv::WriteFiles(outputs, error);
}

}  // namespace cli
