// Output files of the command line: written whole or not at all.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "program/Render.h"

namespace cli {

using program::Frame;

// 64,768 bytes: the pixels, then 256 x (red, green, blue), each 0..63.
std::string RawBytes(const Frame& f);
// A 320 x 200 RGB PNG; a 6-bit value v becomes round(v * 255 / 63).
std::string PngBytes(const Frame& f);
// The frame as 320 x 200 pixels of 8-bit red, green, blue, row by row.
std::string FrameRgb(const Frame& f);
// Writes the frame to the --raw and --png files of a render, both or
// neither; "-" is standard output.
bool WriteFrameFiles(const std::optional<std::string>& raw, const std::optional<std::string>& png,
                     const Frame& f, std::string& error);
// A PNG of width x height pixels of 8-bit red, green, blue, row by row.
std::string PngRgb(int width, int height, std::string_view rgb);

}  // namespace cli
