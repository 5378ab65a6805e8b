/*
 * Turns a UTF-8 message into rows of code points and paints them straight into the caller's
 * pixels. DrawMessage wraps to two columns fewer than it has, then pads each row with a space at
 * both ends. Nothing is kept between calls, and pixels to the right of a short row stay untouched.
 */
#include "host/OverlayText.h"

#include <cstdint>

#include "vga/Cp866.h"
#include "vga/Fonts.h"

namespace host {
namespace {

char32_t Plain(char32_t c) {
  switch (c) {
    case U'\u2018':
    case U'\u2019':
      return U'\'';
    case U'\u201C':
    case U'\u201D':
      return U'"';
    case U'\t':
      return U' ';
    default:
      return c < 0x20 ? U'?' : c;
  }
}

}  // namespace

std::vector<std::u32string> WrapMessage(std::string_view utf8, std::size_t width, std::size_t maxRows) {
  std::vector<std::u32string> rows;
  if (width == 0 || maxRows == 0) return rows;
  std::u32string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const long c = vga::DecodeUtf8(utf8, i);
    // A newline must bypass Plain, which would turn it into '?' like other control characters.
    text += c < 0 ? U'?' : c == '\n' ? U'\n' : Plain(static_cast<char32_t>(c));
  }
  bool cut = false;
  for (std::size_t at = 0; at <= text.size() && !cut;) {
    std::size_t end = text.find(U'\n', at);
    if (end == std::u32string::npos) end = text.size();
    std::u32string_view line(text.data() + at, end - at);
    do {
      // Tested before adding a row, so text that exactly fills maxRows gets no dots.
      if (rows.size() == maxRows) {
        cut = true;
        break;
      }
      std::size_t take = line.size();
      if (take > width) {
        // The search includes index width, so a word ending at the edge stays whole: at width 5,
        // "hello world" gives "hello" and "world". A space at index 0 is refused because it would
        // yield an empty row.
        const std::size_t space = line.rfind(U' ', width);
        take = space != std::u32string_view::npos && space > 0 ? space : width;
      }
      rows.emplace_back(line.substr(0, take));
      line.remove_prefix(take);
      while (!line.empty() && line.front() == U' ') line.remove_prefix(1);
    } while (!line.empty());
    at = end + 1;
  }
  if (cut && !rows.empty()) {
    std::u32string& last = rows.back();
    // At width 78, a row of 76 shrinks to 75 before the dots.
    if (last.size() + 3 > width) last.resize(width > 3 ? width - 3 : 0);
    last += U"...";
  }
  return rows;
}

int DrawMessage(uint32_t* picture, int pitch, std::string_view utf8) {
  constexpr int Cols = 80, GlyphW = 8, GlyphH = 16;
  constexpr uint32_t Ink = 0xFFFFFFFFu, Paper = 0xFF0000AAu;
  const auto rows = WrapMessage(utf8, Cols - 2, MessageRows);
  const uint8_t* font = vga::TextFont();
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::u32string line = U" " + rows[y] + U" ";
    for (std::size_t x = 0; x < line.size(); ++x) {
      const int code = vga::UnicodeToCp866(line[x]);
      const uint8_t* glyph = font + (code < 0 ? '?' : code) * GlyphH;
      for (int dy = 0; dy < GlyphH; ++dy) {
        uint32_t* out = picture + (static_cast<std::ptrdiff_t>(y) * GlyphH + dy) * pitch + x * GlyphW;
        for (int dx = 0; dx < GlyphW; ++dx) out[dx] = (glyph[dy] & (0x80 >> dx)) ? Ink : Paper;
      }
    }
  }
  return static_cast<int>(rows.size());
}

}  // namespace host
