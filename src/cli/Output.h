// Output files of the command line: written whole or not at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vga/Adapter.h"

namespace cli {


// A captured mode-13h frame: the visible display memory and the DAC.
struct Frame {
  std::array<uint8_t, 64000> Pixels{};
  vga::DacTable Dac{};
};

// 64,768 bytes: the pixels, then 256 x (red, green, blue), each 0..63.
std::string RawBytes(const Frame& f);
// A 320 x 200 RGB PNG; a 6-bit value v becomes round(v * 255 / 63).
std::string PngBytes(const Frame& f);

}  // namespace cli
