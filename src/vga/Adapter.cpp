/*
 * Emulates a VGA card's memory, text screen, cursor and colour registers on the one AdapterState
 * inside ThePc(). Setting a mode reloads the palette and blanks the screen that mode uses, and
 * port writes then change colours one component at a time. The accessors hand out pointers and
 * references into that live state, not copies.
 */
#include "vga/Adapter.h"

#include <algorithm>

#include "vga/Host.h"
#include "vga/Pc.h"

namespace vga {
namespace {

AdapterState& State() { return ThePc().Adapter; }

// The VGA BIOS palette for 256-colour modes: 16 CGA colours, 16 greys, nine
// hue wheels of 24 entries (three intensities x three saturations), 8 black.
DacTable MakeDefaultPalette() {
  DacTable p{};
  static constexpr uint8_t Ega[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) p[3 * i + c] = Ega[i][c];
  static constexpr uint8_t Greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) p[3 * (16 + i) + c] = Greys[i];
  static constexpr uint8_t Levels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                           {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                           {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  static constexpr uint8_t Wheel[24][3] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
                                           {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
                                           {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
                                           {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  // A wheel entry picks one of its block's five levels for each component: block 0, h 8 is {4, 0,
  // 0}, so colour 40 becomes (63, 0, 0).
  for (int block = 0; block < 9; ++block)
    for (int h = 0; h < 24; ++h)
      for (int c = 0; c < 3; ++c) p[3 * (32 + 24 * block + h) + c] = Levels[block][Wheel[h][c]];
  return p;  // 248..255 stay black
}

}  // namespace

const DacTable& DefaultPalette() {
  static const DacTable palette = MakeDefaultPalette();
  return palette;
}

void SetVideoMode(uint8_t mode) {
  AdapterState& s = State();
  s.Mode = mode;
  s.Dac = DefaultPalette();
  // Drops a half-written colour, so the next data byte starts at the red of colour 0.
  s.WriteIndex = 0;
  s.Component = 0;
  // Only the memory of the chosen kind is cleared; the other keeps its contents.
  if (mode == 0x13) {
    s.Memory.fill(0);
  } else {
    s.Text.fill(BlankCell);
    s.Cursor = CursorState{};
  }
  // Told last, when the new state is complete.
  CurrentHost().ModeChanged();
}

uint8_t VideoMode() { return State().Mode; }
uint8_t* VgaSeg() { return State().Memory.data(); }
TextCell* TextScreen() { return State().Text.data(); }
CursorState& Cursor() { return State().Cursor; }
const DacTable& Dac() { return State().Dac; }

void PortOut(uint16_t port, uint8_t value) {
  AdapterState& s = State();
  switch (port) {
    case 0x3C8:
      s.WriteIndex = value;
      s.Component = 0;
      break;
    case 0x3C9:
      // Components have six bits, so 0xFF is stored as 63.
      s.Dac[3 * s.WriteIndex + s.Component] = value & 0x3F;
      if (++s.Component == 3) {
        s.Component = 0;
        // After three bytes the index moves on by itself, so a whole palette can be sent in one
        // run; 255 wraps to 0, which keeps the offset within the table.
        s.WriteIndex = static_cast<uint8_t>(s.WriteIndex + 1);
      }
      break;
    default:
      break;  // no other port is wired
  }
}

uint8_t PortIn(uint16_t port) {
  // Bit 3 is the vertical retrace flag that programs poll for.
  if (port == 0x3DA) return CurrentHost().Retrace() ? 0x08 : 0x00;
  return 0xFF;  // an unconnected port floats high
}

// Unlike SetVideoMode, replaces the whole state and does not notify the host.
void ResetAdapter() {
  AdapterState& s = State();
  s = AdapterState{};
  s.Dac = DefaultPalette();
  s.Text.fill(BlankCell);
}

}  // namespace vga
