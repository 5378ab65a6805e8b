// What the window shows, as plain pixels: the text screen drawn cell by cell
// from the CP866 font, mode 13h through the DAC, and where the 4:3 picture
// sits in a window of any size.  Plain pixels with no SDL, shared by the
// window, the real-time hosts and the screenshots, and tested as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "vga/Adapter.h"
#include "vga/Screen.h"

namespace host {

// A text cell is 9 x 16 dots, so the text screen is 720 x 400.
constexpr int CellW = 9, CellH = 16;
constexpr int TextPixW = vga::TextCols * CellW, TextPixH = vga::TextRows * CellH;
constexpr int VgaW = 320, VgaH = 200;
// The picture a CRT shows for either mode, in square pixels at scale 1.
constexpr int BaseW = 640, BaseH = 480;

// DAC entry i as 0xFFRRGGBB (vga::DacRgb, opaque).
uint32_t DacColour(const vga::DacTable& dac, uint8_t i);

using vga::PointerCell;

// Draws the 80 x 25 text screen into out (TextPixW * TextPixH pixels).
// Foreground and background come from DAC entries 0..15 (bright backgrounds,
// no blinking); the ninth dot column repeats the eighth for the line-drawing
// characters C0h..DFh, so boxes join; the cursor is the cell's two bottom
// rows in its foreground colour; the mouse pointer inverts its cell.
void DrawTextScreen(uint32_t* out, const vga::TextCell* cells, const vga::DacTable& dac, const uint8_t* font,
                    const vga::CursorState& cursor, PointerCell pointer);

// Draws screen s into out (TextPixW * TextPixH pixels at least): mode 13h
// (VgaW x VgaH, returns true) or the text screen with the cursor and the
// mouse pointer in the machine's text font (returns false).
bool DrawScreen(uint32_t* out, const vga::Screen& s);

// Draws the mode 13h picture (the first 64,000 bytes of display memory)
// into out (VgaW * VgaH pixels).
void DrawVgaPicture(uint32_t* out, const uint8_t* seg, const vga::DacTable& dac);

struct Rect {
  int X = 0, Y = 0, W = 0, H = 0;
  bool operator==(const Rect&) const = default;
};

// The largest 4:3 picture that fits a w x h drawable, centred (letterboxed);
// with integerScale a whole multiple of 640 x 480 when one fits.
Rect PictureRect(int w, int h, bool integerScale);
// The window's start scale: the largest whole multiple of 640 x 480 that
// fits the desktop's usable area, at least 1.
int StartScale(int desktopW, int desktopH);
// Scales a sw x sh picture into rectangle r of dst (pitch pixels a row),
// nearest neighbour.  Rows that repeat a source row are copied whole, so the
// cost is about one pass of writes over r.
void ScaleNearest(const uint32_t* src, int sw, int sh, uint32_t* dst, int pitch, const Rect& r);
// The text cell under a point of the drawable (clamped to the screen).
void PointToCell(const Rect& picture, int px, int py, int16_t& cellX, int16_t& cellY);

}  // namespace host
