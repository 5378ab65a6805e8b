#include "host/terminal/TerminalScreen.h"

#include <algorithm>

#include "vga/Cp866.h"

namespace host {
namespace {

// The sixteen colours a 16-colour terminal has, in its own order (red is 1,
// blue 4), with the values of the VGA's text colours.
constexpr uint32_t AnsiColours[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
                                      0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

int Distance(uint32_t a, uint32_t b) {
  const int dr = static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF);
  const int dg = static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF);
  const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

int NearestAnsi(uint32_t rgb) {
  int best = 0;
  for (int i = 1; i < 16; ++i)
    if (Distance(rgb, AnsiColours[i]) < Distance(rgb, AnsiColours[best])) best = i;
  return best;
}

// The xterm 256-colour cube has the levels 0, 95, 135, 175, 215, 255 and a
// grey ramp 8, 18, ..., 238; the nearer of the two wins.
int Nearest256(uint32_t rgb) {
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  const int lr = level(r), lg = level(g), lb = level(b);
  auto value = [](int l) { return l == 0 ? 0 : 55 + 40 * l; };
  const uint32_t cube = static_cast<uint32_t>(value(lr) << 16 | value(lg) << 8 | value(lb));
  const int grey = std::clamp(((r + g + b) / 3 - 3) / 10, 0, 23);
  const int gv = 8 + 10 * grey;
  const uint32_t greyRgb = static_cast<uint32_t>(gv << 16 | gv << 8 | gv);
  return Distance(rgb, cube) <= Distance(rgb, greyRgb) ? 16 + 36 * lr + 6 * lg + lb : 232 + grey;
}

}  // namespace

char32_t CellGlyph(uint8_t ch) {
  if (ch == 0x00 || ch == 0xFF) return U' ';
  return vga::Cp866GlyphToUnicode(ch);
}

TermCell TextTermCell(vga::TextCell cell, const vga::DacTable& dac, bool pointer) {
  const uint8_t attr = pointer ? static_cast<uint8_t>(cell.Attr ^ 0x77) : cell.Attr;
  return {CellGlyph(cell.Char), vga::DacRgb(dac, attr & 0x0F), vga::DacRgb(dac, attr >> 4)};
}

HalfBlockLayout FitHalfBlocks(int cols, int rows) {
  HalfBlockLayout l;
  if (cols <= 0 || rows <= 0) return l;
  // Cols : 2 * Rows = 4 : 3.
  l.Rows = std::min(rows, cols * 3 / 8);
  l.Cols = l.Rows * 8 / 3;
  if (l.Rows == 0) return l;
  l.X = (cols - l.Cols) / 2;
  l.Y = (rows - l.Rows) / 2;
  return l;
}

namespace {

// The mean colour of the pixels x0..x1-1 by y0..y1-1 (at least one each
// way), each channel rounded to the nearest.
uint32_t MeanColour(const uint8_t* seg, const vga::DacTable& dac, int x0, int x1, int y0, int y1) {
  x1 = std::max(x1, x0 + 1);
  y1 = std::max(y1, y0 + 1);
  uint32_t r = 0, g = 0, b = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t c = vga::DacRgb(dac, seg[y * 320 + x]);
      r += c >> 16;
      g += (c >> 8) & 0xFF;
      b += c & 0xFF;
    }
  const auto n = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
  return (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
}

}  // namespace

TermCell HalfBlockCell(const uint8_t* seg, const vga::DacTable& dac, const HalfBlockLayout& layout, int cx, int cy) {
  // Each half cell shows the mean of the pixels it covers: picking one of
  // them turns fine patterns (the lens's picture, dithered ramps) to noise
  // when the picture is smaller than 320 x 200.
  const int pixelRows = 2 * layout.Rows;
  const int x0 = cx * 320 / layout.Cols, x1 = (cx + 1) * 320 / layout.Cols;
  const int y0 = 2 * cy * 200 / pixelRows, y1 = (2 * cy + 1) * 200 / pixelRows, y2 = (2 * cy + 2) * 200 / pixelRows;
  return {U'▀', MeanColour(seg, dac, x0, x1, y0, y1), MeanColour(seg, dac, x0, x1, y1, y2)};
}

ColourDepth DetectColourDepth(const char* colorterm, bool rgbFlag, int colours) {
  const std::string_view c = colorterm ? colorterm : "";
  if (c == "truecolor" || c == "24bit" || rgbFlag) return ColourDepth::TrueColour;
  if (colours >= 256) return ColourDepth::Xterm256;
  return ColourDepth::Ansi16;
}

int Utf8Width(std::string_view s) {
  int n = 0;
  for (char ch : s)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

int HiddenTextRow(const vga::TextCell* cells, int rows) {
  if (rows >= vga::TextRows) return -1;
  const auto uniform = [&](int row) {
    const vga::TextCell* r = cells + row * vga::TextCols;
    for (int x = 1; x < vga::TextCols; ++x)
      if (r[x].Char != r[0].Char || r[x].Attr != r[0].Attr) return false;
    return true;
  };
  const int desktopLast = vga::TextRows - 2;
  if (uniform(desktopLast)) return desktopLast;
  if (uniform(0)) return 0;
  return desktopLast;
}

std::vector<std::string> TooSmallLines(int cols, int rows, bool graphics) {
  // A sentence a line, each word-wrapped to the terminal's width (a word
  // wider than it stands alone); \x01 is a space no line breaks at.
  const std::string size = std::to_string(cols) + "\x01x\x01" + std::to_string(rows);
  const std::string sentences[] = {
      graphics ? "Для картинки эффекта терминал слишком мал."
               : "Для VZT нужен терминал не меньше 80\x01x\x01"
                 "24 знаков.",
      "Сейчас " + size + ".",
      "Увеличьте окно терминала, чтобы продолжить.",
      "Выход: Ctrl-C или Alt-X.",
  };
  std::vector<std::string> lines;
  for (const std::string& words : sentences) {
    std::string line;
    std::size_t i = 0;
    while (i < words.size()) {
      std::size_t end = words.find(' ', i);
      if (end == std::string::npos) end = words.size();
      const std::string word = words.substr(i, end - i);
      i = end + 1;
      if (!line.empty() && Utf8Width(line) + 1 + Utf8Width(word) > cols) {
        lines.push_back(line);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    lines.push_back(line);
  }
  for (std::string& line : lines) std::replace(line.begin(), line.end(), '\x01', ' ');
  return lines;
}

std::string ColourSequence(uint32_t rgb, bool background, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::TrueColour:
      return (background ? "\x1b[48;2;" : "\x1b[38;2;") + std::to_string(rgb >> 16 & 0xFF) + ';' +
             std::to_string(rgb >> 8 & 0xFF) + ';' + std::to_string(rgb & 0xFF) + 'm';
    case ColourDepth::Xterm256:
      return (background ? "\x1b[48;5;" : "\x1b[38;5;") + std::to_string(Nearest256(rgb)) + 'm';
    case ColourDepth::Ansi16:
    default: {
      const int n = NearestAnsi(rgb);
      const int base = (background ? 40 : 30) + (n >= 8 ? 60 : 0);
      return "\x1b[" + std::to_string(base + n % 8) + 'm';
    }
  }
}

}  // namespace host
