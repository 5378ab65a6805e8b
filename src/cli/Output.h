// Output files of the command line: written whole or not at all.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Options.h"
#include "vga/Screen.h"

namespace cli {

// 64,768 bytes: the pixels, then 256 x (red, green, blue), each 0..63.
std::string RawBytes(const vga::Screen& f);
// A 320 x 200 RGB PNG; a 6-bit value v becomes round(v * 255 / 63)
// (vga::DacTo8Bit), as in the window.
std::string PngBytes(const vga::Screen& f);
// The frame as 320 x 200 pixels of 8-bit red, green, blue, row by row.
std::string FrameRgb(const vga::Screen& f);
// A PNG of width x height pixels of 8-bit red, green, blue, row by row.
std::string PngRgb(int width, int height, std::string_view rgb);
// A PNG of width x height palette indices, row by row, with the 256 colours
// of palette (768 bytes of 8-bit red, green, blue).
std::string PngIndexed(int width, int height, std::string_view indices, std::string_view palette);

// Whether --raw and --png name two files: the same name twice, or one file
// by two names (- and /dev/stdout), is bad input; false with error set.
bool DistinctFrameFiles(const Options& o, std::string& error);
// Writes f to the files that --raw and --png name, both or neither ("-" is
// standard output); false with error set when one cannot be written.
bool WriteFrameFiles(const Options& o, const vga::Screen& f, std::string& error);

}  // namespace cli
