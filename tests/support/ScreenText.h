// Reading a text screen in tests: cells as UTF-8, each character as the
// screen shows it (the code page 866 glyph: letters, box lines, blocks).
#pragma once

#include <string>

#include "vga/Adapter.h"
#include "vga/Cp866.h"

namespace support {

// n cells of an 80-column screen from (x, y).
inline std::string ScreenText(const vga::TextCell* cells, int x, int y, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) vga::AppendUtf8(out, vga::Cp866GlyphToUnicode(cells[y * 80 + x + i].Char));
  return out;
}

inline std::string ScreenRow(const vga::TextCell* cells, int y) { return ScreenText(cells, 0, y, 80); }

}  // namespace support
