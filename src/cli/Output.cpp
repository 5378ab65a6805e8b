#include "cli/Output.h"

#include <png.h>

#include "util/Files.h"
#include "vga/Adapter.h"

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

std::string PngBytes(const Frame& f) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  std::array<uint8_t, 320 * 3> row{};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToString, nullptr);
  png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t index = f.Pixels[320 * y + x];
      for (int c = 0; c < 3; ++c) row[3 * x + c] = vga::DacTo8Bit(f.Dac[3 * index + c]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool WriteFrameFiles(const Options& o, const Frame& f, std::string& error) {
  if (o.Raw && !util::WriteFileAtomically(*o.Raw, RawBytes(f), error)) return false;
  if (o.Png && !util::WriteFileAtomically(*o.Png, PngBytes(f), error)) return false;
  return true;
}

}  // namespace cli
