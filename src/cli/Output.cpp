/*
 * Turns a finished 320 x 200 screen into bytes in memory, raw or PNG, and hands them to the file
 * writer. The RGB path looks each pixel up in the screen's colour table, and one shared encoder
 * serves both RGB and indexed pictures. The output list is built the same way for the check that
 * the names differ and for the write itself, so both see the same destinations.
 */
#include "cli/Output.h"

#include <png.h>

#include <vector>

#include "util/Files.h"
#include "vga/Adapter.h"

namespace cli {

std::string RawBytes(const vga::Screen& f) {
  std::string out(reinterpret_cast<const char*>(f.Pixels.data()), vga::PictureBytes);
  out.append(reinterpret_cast<const char*>(f.Dac.data()), f.Dac.size());
  return out;
}

namespace {

// libpng calls this with successive pieces of the file; the io pointer is the string that PngOf
// passes to png_set_write_fn.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

}  // namespace

namespace {

// One PNG of width x height pixels, row by row: 3 bytes each (red, green,
// blue) without a palette, 1 byte each (an index) with one of 256 colours.
std::string PngOf(int width, int height, std::string_view pixels, std::string_view palette) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // libpng reports an error by jumping back here, where setjmp then returns nonzero, so this must
  // come before the calls that write. The result is then an empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  const bool indexed = !palette.empty();
  png_set_write_fn(png, &out, AppendToString, nullptr);
  png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_color colours[256];
    for (int i = 0; i < 256; ++i) {
      colours[i].red = static_cast<png_byte>(palette[3 * i]);
      colours[i].green = static_cast<png_byte>(palette[3 * i + 1]);
      colours[i].blue = static_cast<png_byte>(palette[3 * i + 2]);
    }
    png_set_PLTE(png, info, colours, 256);
  }
  png_write_info(png, info);
  // Rows are packed without padding: at width 320 a row takes 320 bytes indexed or 960 as RGB, so
  // row y starts at row * y.
  const std::size_t row = static_cast<std::size_t>(width) * (indexed ? 1 : 3);
  for (int y = 0; y < height; ++y) png_write_row(png, reinterpret_cast<png_const_bytep>(pixels.data() + row * y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::string PngRgb(int width, int height, std::string_view rgb) { return PngOf(width, height, rgb, {}); }

std::string PngIndexed(int width, int height, std::string_view indices, std::string_view palette) {
  // The encoder reads palette bytes 0 to 767, so the caller must supply at least 768; an empty
  // palette would select RGB instead.
  return PngOf(width, height, indices, palette.substr(0, 768));
}

std::string FrameRgb(const vga::Screen& f) {
  std::string rgb(320 * 200 * 3, '\0');
  for (int k = 0; k < vga::PictureBytes; ++k) {
    const uint8_t index = f.Pixels[k];
    // For example, pixel k = 2 with index 5 reads Dac[15..17] and fills rgb[6..8].
    for (int c = 0; c < 3; ++c) rgb[3 * k + c] = static_cast<char>(vga::DacTo8Bit(f.Dac[3 * index + c]));
  }
  return rgb;
}

std::string PngBytes(const vga::Screen& f) { return PngRgb(320, 200, FrameRgb(f)); }

namespace {

// The files --raw and --png name, with their bytes when there is a frame.
std::vector<util::TOutputFile> FrameFiles(const Options& o, std::string_view raw, std::string_view png) {
  std::vector<util::TOutputFile> outputs;
  auto add = [&](const std::string& path, std::string_view bytes) {
    util::TOutputFile out{path == "-" ? "standard output" : path, bytes};
    if (path == "-") out.Fd = 1;
    outputs.push_back(out);
  };
  if (o.Raw) add(*o.Raw, raw);
  if (o.Png) add(*o.Png, png);
  return outputs;
}

}  // namespace

bool DistinctFrameFiles(const Options& o, std::string& error) {
  // Only the destinations are listed, with empty contents, so this needs no rendered frame.
  if (util::DistinctOutputs(FrameFiles(o, {}, {}), error)) return true;
  error = "--raw and --png need two files: " + error;
  return false;
}

bool WriteFrameFiles(const Options& o, const vga::Screen& f, std::string& error) {
  // Both pictures are complete before any writing starts, and these strings must outlive the call
  // below because FrameFiles receives only views of them.
  const std::string raw = o.Raw ? RawBytes(f) : std::string();
  const std::string png = o.Png ? PngBytes(f) : std::string();
  return util::WriteFiles(FrameFiles(o, raw, png), error);
}

}  // namespace cli
