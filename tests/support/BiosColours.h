// Colours of the BIOS default palette as 0xRRGGBB, written out: the sixteen
// text colours and the six primaries and secondaries of the colour wheel at
// full strength.  Their levels are 0, 21, 42 and 63 of 63, which come to 00h,
// 55h, AAh and FFh whether six bits become eight by rounding v * 255 / 63 or
// by repeating the top bits below, so a test may pin them whichever rule a
// host uses; other entries of the palette have levels where the two differ.
#pragma once

#include <cstdint>
#include <optional>

namespace support {

inline constexpr uint32_t TextColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The pinned colour of palette entry i, where there is one.
inline std::optional<uint32_t> BiosColour(int i) {
  if (i >= 0 && i < 16) return TextColours[i];
  switch (i) {
    case 32:
      return 0x0000FF;
    case 36:
      return 0xFF00FF;
    case 40:
      return 0xFF0000;
    case 44:
      return 0xFFFF00;
    case 48:
      return 0x00FF00;
    case 52:
      return 0x00FFFF;
    default:
      return std::nullopt;
  }
}

}  // namespace support
