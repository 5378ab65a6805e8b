/*
 * Converts whole strings between UTF-8 and CP866 at run time, one character at a time, through the
 * header's tables.
 */
#include "vga/Cp866.h"

namespace vga {

// The caller passes a valid code point; surrogates are not rejected. U+0416 takes the two-byte
// branch and gives D0 96.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf8ToCp866(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    // Advances i by at least one byte even on a broken sequence, so the loop ends; each byte
    // skipped that way yields one '?'.
    const long c = DecodeUtf8(utf8, i);
    const int b = c < 0 ? -1 : UnicodeToCp866(static_cast<char32_t>(c));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string Cp866ToUtf8(std::string_view cp866, bool glyphs) {
  std::string out;
  for (const char ch : cp866) {
    const auto b = static_cast<uint8_t>(ch);
    AppendUtf8(out, glyphs ? Cp866GlyphToUnicode(b) : Cp866ToUnicode(b));
  }
  return out;
}

}  // namespace vga
