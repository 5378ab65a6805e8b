// What the terminal shows, as cells: the text screen through the CP866 ->
// Unicode mapping, mode 13h as upper-half blocks (one terminal cell holds two
// pixels, the upper one as foreground, the lower as background), and the
// escape sequences for colours at the depth the terminal has.  No terminal
// here, so all of it can be tested.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vga/Adapter.h"

namespace host {

enum class ColourDepth { Ansi16, Xterm256, TrueColour };

// One terminal cell: a character and two colours (0xRRGGBB).
struct TermCell {
  char32_t Glyph = U' ';
  uint32_t Fg = 0, Bg = 0;
  bool operator==(const TermCell&) const = default;
};

// The character a text cell shows; the blanks (00h, FFh) become spaces so
// that every terminal draws them one column wide.
char32_t CellGlyph(uint8_t ch);
// A text cell as the terminal shows it; pointer inverts it as the mouse
// driver's text pointer does.
TermCell TextTermCell(vga::TextCell cell, const vga::DacTable& dac, bool pointer);

// Where the mode 13h picture sits in a cols x rows terminal: Cols x Rows
// cells at (X, Y), each cell two pixels tall, keeping 4:3 (a terminal cell
// is about twice as tall as wide, so half a cell is near square).
struct HalfBlockLayout {
  int X = 0, Y = 0, Cols = 0, Rows = 0;
};
HalfBlockLayout FitHalfBlocks(int cols, int rows);
// Cell (cx, cy) of the picture: the upper and the lower pixel, sampled
// nearest-neighbour from 320 x 200 display memory.
TermCell HalfBlockCell(const uint8_t* seg, const vga::DacTable& dac, const HalfBlockLayout& layout, int cx, int cy);

// The colours a terminal has: truecolour when COLORTERM says so (truecolor
// or 24bit) or terminfo has the RGB flag, else 256 when terminfo counts 256
// or more (the count start_color() reads), else the sixteen.
ColourDepth DetectColourDepth(const char* colorterm, bool rgbFlag, int colours);

// The least rows the text screen needs: one fewer than its 25, as a
// terminal's usual 80 x 24 drops one row.
constexpr int MinTextRows = vga::TextRows - 1;
// The text row a terminal of rows rows leaves out, or -1 when all 25 show.
// It is a row that holds one cell over and over, so nothing of a view is
// lost: the desktop's last row (background only, the status line below it
// moving up), else, when a view reaches down to it, the top row (the menu
// bar, empty); with neither uniform, the desktop's last row all the same.
int HiddenTextRow(const vga::TextCell* cells, int rows);

// The message shown while the terminal is too small (cols x rows) for the
// text screen (80 x 24) or for the picture, one UTF-8 line each, with the
// keys that quit meanwhile,, no line
// wider than the terminal where words allow.
std::vector<std::string> TooSmallLines(int cols, int rows, bool graphics);
// Columns a UTF-8 text takes (every character one column).
int Utf8Width(std::string_view s);

// The SGR sequence that sets the foreground or background to rgb.
std::string ColourSequence(uint32_t rgb, bool background, ColourDepth depth);

}  // namespace host
