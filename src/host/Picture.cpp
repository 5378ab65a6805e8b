/*
 * Renders a screen into packed 32-bit pixels, then offers the geometry to show it in a window.
 * DrawScreen picks the renderer by mode, and both renderers resolve their DAC colours once per
 * call, before the pixel loops. PictureRect yields the rectangle that ScaleNearest fills and that
 * PointToCell uses to map a pointer back to a cell, so drawing and pointing must share the same
 * one. No state is kept between calls.
 */
#include "host/Picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "vga/Fonts.h"

namespace host {

uint32_t DacColour(const vga::DacTable& dac, uint8_t i) { return 0xFF000000u | vga::DacRgb(dac, i); }

void DrawTextScreen(uint32_t* out, const vga::TextCell* cells, const vga::DacTable& dac, const uint8_t* font,
                    const vga::CursorState& cursor, PointerCell pointer) {
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = DacColour(dac, static_cast<uint8_t>(i));
  const bool cursorOn =
      cursor.Visible && cursor.X >= 0 && cursor.X < vga::TextCols && cursor.Y >= 0 && cursor.Y < vga::TextRows;
  for (int cy = 0; cy < vga::TextRows; ++cy) {
    for (int cx = 0; cx < vga::TextCols; ++cx) {
      const vga::TextCell cell = cells[cy * vga::TextCols + cx];
      uint8_t attr = cell.Attr;
      // The mouse driver's text pointer: screen mask 77FFh, cursor mask 7700h.
      if (pointer.Shown && pointer.X == cx && pointer.Y == cy) attr ^= 0x77;
      // The pointer's XOR flips the colour bits but leaves both brightness bits: attribute 1Fh
      // becomes 68h, so foreground 15 turns into 8 and background 1 into 6.
      const uint32_t fg = colours[attr & 0x0F], bg = colours[attr >> 4];
      const uint8_t* glyph = font + cell.Char * CellH;
      const bool lineChar = cell.Char >= 0xC0 && cell.Char <= 0xDF;
      const bool cursorHere = cursorOn && cursor.X == cx && cursor.Y == cy;
      for (int row = 0; row < CellH; ++row) {
        uint32_t* p = out + (cy * CellH + row) * TextPixW + cx * CellW;
        const uint8_t bits = glyph[row];
        // The cursor fills all nine dots, so these rows skip the glyph and the ninth-column rule.
        if (cursorHere && row >= CellH - 2) {
          std::fill(p, p + CellW, fg);
          continue;
        }
        for (int dot = 0; dot < 8; ++dot) p[dot] = (bits & (0x80 >> dot)) ? fg : bg;
        p[8] = (lineChar && (bits & 1)) ? fg : bg;
      }
    }
  }
}

void DrawVgaPicture(uint32_t* out, const uint8_t* seg, const vga::DacTable& dac) {
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = DacColour(dac, static_cast<uint8_t>(i));
  for (int i = 0; i < VgaW * VgaH; ++i) out[i] = colours[seg[i]];
}

Rect PictureRect(int w, int h, bool integerScale) {
  Rect r;
  if (w <= 0 || h <= 0) return r;
  const int whole = std::min(w / BaseW, h / BaseH);
  // A window smaller than the base size falls through to the fractional fit. For 1920 x 1080,
  // whole scaling gives 1280 x 960 at (320, 60); otherwise the height limits it to 1440 x 1080 at
  // (240, 0).
  if (integerScale && whole >= 1) {
    r.W = whole * BaseW;
    r.H = whole * BaseH;
  } else if (static_cast<int64_t>(w) * 3 >= static_cast<int64_t>(h) * 4) {
    r.H = h;
    r.W = static_cast<int>(static_cast<int64_t>(h) * 4 / 3);
  } else {
    r.W = w;
    r.H = static_cast<int>(static_cast<int64_t>(w) * 3 / 4);
  }
  r.X = (w - r.W) / 2;
  r.Y = (h - r.H) / 2;
  return r;
}

int StartScale(int desktopW, int desktopH) { return std::max(1, std::min(desktopW / BaseW, desktopH / BaseH)); }

void ScaleNearest(const uint32_t* src, int sw, int sh, uint32_t* dst, int pitch, const Rect& r) {
  if (r.W <= 0 || r.H <= 0) return;
  std::vector<int> column(static_cast<std::size_t>(r.W));
  // The source column for each target column is worked out once, with 64-bit products to avoid
  // overflow. Division rounds down, so the index stays below sw.
  for (int x = 0; x < r.W; ++x) column[static_cast<std::size_t>(x)] = static_cast<int>(int64_t{x} * sw / r.W);
  const uint32_t* previous = nullptr;
  int previousRow = -1;
  for (int y = 0; y < r.H; ++y) {
    const int sy = static_cast<int>(int64_t{y} * sh / r.H);
    uint32_t* row = dst + static_cast<std::ptrdiff_t>(r.Y + y) * pitch + r.X;
    // Scaling 200 rows to 480 maps target rows 0 to 2 to source row 0, and 3 and 4 to row 1. The
    // starting -1 matches no source row, so previous is set before it is read. The rectangle is
    // not clipped: it must lie inside dst.
    if (sy == previousRow) {
      std::memcpy(row, previous, sizeof(uint32_t) * static_cast<std::size_t>(r.W));
    } else {
      const uint32_t* from = src + static_cast<std::ptrdiff_t>(sy) * sw;
      for (int x = 0; x < r.W; ++x) row[x] = from[column[static_cast<std::size_t>(x)]];
      previousRow = sy;
    }
    previous = row;
  }
}

void PointToCell(const Rect& picture, int px, int py, int16_t& cellX, int16_t& cellY) {
  if (picture.W <= 0 || picture.H <= 0) {
    cellX = cellY = 0;
    return;
  }
  const int64_t x = static_cast<int64_t>(px - picture.X) * vga::TextCols / picture.W;
  const int64_t y = static_cast<int64_t>(py - picture.Y) * vga::TextRows / picture.H;
  // Clamping comes before narrowing, so a point far outside the picture lands on an edge cell
  // instead of wrapping.
  cellX = static_cast<int16_t>(std::clamp<int64_t>(x, 0, vga::TextCols - 1));
  cellY = static_cast<int16_t>(std::clamp<int64_t>(y, 0, vga::TextRows - 1));
}

bool DrawScreen(uint32_t* out, const vga::Screen& s) {
  if (s.Graphics()) {
    // Rows here are VgaW pixels apart, not TextPixW, so the caller needs the returned flag to read
    // the buffer.
    DrawVgaPicture(out, s.Pixels.data(), s.Dac);
    return true;
  }
  DrawTextScreen(out, s.Text.data(), s.Dac, vga::TextFont(), s.Cursor, s.Pointer);
  return false;
}

}  // namespace host
