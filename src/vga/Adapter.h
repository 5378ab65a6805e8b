// The display adapter: text mode 3, mode 13h, the DAC and the status port.
//
// Display memory is one 64 KB segment (A000h), so every 16-bit offset an
// effect forms lands inside it; the visible picture is its first 64,000
// bytes, pixel (x, y) at 320*y + x.  The text screen is 80 x 25 cells, each a
// character byte and an attribute byte (B800h), kept as a separate array.
#pragma once

#include <array>
#include <cstdint>

namespace vga {

using Plane = std::array<uint8_t, 65536>;

constexpr int TextCols = 80;
constexpr int TextRows = 25;
constexpr uint16_t BlankCell = 0x0720;  // space, light grey on black

struct TextCell {
  uint8_t Char;
  uint8_t Attr;
};

// BIOS video service 00h: 13h (320 x 200 x 256) or 3 (80 x 25 text).
// Mode 13h clears display memory and loads the default palette; mode 3
// clears the text screen and also loads the default palette.
void SetVideoMode(uint8_t mode);
uint8_t VideoMode();

// Display memory, segment A000h: 65,536 bytes.
uint8_t* VgaSeg();
// The text screen: TextCols * TextRows cells, row by row.
TextCell* TextScreen();

// The hardware text cursor.
struct CursorState {
  int X = 0, Y = 0;
  bool Visible = true;
};
CursorState& Cursor();

// I/O ports: 3C8h (DAC write index), 3C9h (DAC data), 3DAh (input status).
void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);

// The DAC: 256 entries of (red, green, blue), 6 bits each.
using DacTable = std::array<uint8_t, 768>;
const DacTable& Dac();
// The BIOS default 256-colour palette that a mode switch loads.
const DacTable& DefaultPalette();

// Puts the adapter back into its power-on state (text mode, cleared memory).
void ResetAdapter();

}  // namespace vga
