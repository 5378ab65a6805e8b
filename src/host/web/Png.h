// A small PNG writer for the page's screenshots, which has no libpng: the
// image data goes in deflate's stored blocks, so the file is as large as
// the picture (64 KB for mode 13h) and is made in one pass.
#pragma once

#include <cstdint>
#include <string>

#include "vga/Adapter.h"

namespace host {

// Mode 13h as an indexed PNG of 320 x 200 with the DAC as its palette.
std::string IndexedPng(const uint8_t* pixels, const vga::DacTable& dac);
// A picture of w x h pixels (0xFFRRGGBB) as an RGB PNG.
std::string RgbPng(const uint32_t* pixels, int w, int h);

}  // namespace host
