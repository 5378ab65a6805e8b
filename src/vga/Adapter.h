// The display adapter: text mode 3, mode 13h, the DAC and the status port.
//
// Display memory is one 64 KB segment (A000h), so every 16-bit offset an
// effect forms lands inside it; the visible picture is its first 64,000
// bytes, pixel (x, y) at 320*y + x.  The text screen is 80 x 25 cells, each a
// character byte and an attribute byte (B800h), kept as a separate array.
#pragma once

#include <array>
#include <cstdint>

#include "vga/Machine.h"

namespace vga {

constexpr int TextCols = 80;
constexpr int TextRows = 25;

struct TextCell {
  uint8_t Char;
  uint8_t Attr;
};
constexpr TextCell BlankCell{0x20, 0x07};  // space, light grey on black

// SetVideoMode (Machine.h).
uint8_t VideoMode();

// Display memory: VgaSeg() (Machine.h).
// The text screen: TextCols * TextRows cells, row by row.
TextCell* TextScreen();

// The hardware text cursor.
struct CursorState {
  int X = 0, Y = 0;
  bool Visible = true;
};
CursorState& Cursor();

// I/O ports: PortOut and PortIn (Machine.h).

// The DAC: 256 entries of (red, green, blue), 6 bits each.
using DacTable = std::array<uint8_t, 768>;
const DacTable& Dac();

// What a DAC level (its low 6 bits) shows as an 8-bit intensity:
// round(v * 255 / 63), the nearest of the 256 levels, with 0 and 63 at 0 and
// 255.  v * 255 / 63 is never a half, so the rounding needs no tie rule.
constexpr uint8_t DacTo8Bit(uint8_t v) {
  const int level = v & 0x3F;
  return static_cast<uint8_t>((level * 255 * 2 + 63) / (2 * 63));
}
// DAC entry i as 0xRRGGBB.
constexpr uint32_t DacRgb(const DacTable& dac, uint8_t i) {
  return uint32_t{DacTo8Bit(dac[3 * i])} << 16 | uint32_t{DacTo8Bit(dac[3 * i + 1])} << 8 | DacTo8Bit(dac[3 * i + 2]);
}

// The BIOS default 256-colour palette that a mode switch loads.
const DacTable& DefaultPalette();

// Puts the adapter back into its power-on state (text mode, cleared memory).
void ResetAdapter();

}  // namespace vga
