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
constexpr uint16_t BlankCell = 0x0720;  // space, light grey on black

struct TextCell {
  uint8_t Char;
  uint8_t Attr;
};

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
// The BIOS default 256-colour palette that a mode switch loads.
const DacTable& DefaultPalette();

// Puts the adapter back into its power-on state (text mode, cleared memory).
void ResetAdapter();

}  // namespace vga
