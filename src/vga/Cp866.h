// Code page 866, the program's one character set.
//
// Sources are UTF-8; every text of the program is a CP866 byte string.
// `"..."_866` converts a literal at compile time (an unmappable character
// is a compile error); the functions below convert at run time for hosts,
// listings and tools.
#ifndef VZT_CP866_H
#define VZT_CP866_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vga {

// Unicode of CP866 codes 80h..FFh.
inline constexpr char16_t Cp866High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

// The glyphs the adapter shows for codes 00h..1Fh (and 7Fh).
inline constexpr char16_t Cp866Low[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                          0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                          0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                          0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// The CP866 code of a Unicode character, or -1.  Below 80h the code is the
// character itself (control codes included).
constexpr int UnicodeToCp866(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int i = 0; i < 128; ++i)
    if (Cp866High[i] == c) return 0x80 + i;
  return -1;
}

// The Unicode character of a CP866 code as text (control codes kept).
constexpr char32_t Cp866ToUnicode(uint8_t b) { return b < 0x80 ? b : Cp866High[b - 0x80]; }
// The same, with the glyphs the screen shows for 00h..1Fh and 7Fh.
constexpr char32_t Cp866GlyphToUnicode(uint8_t b) {
  if (b < 0x20) return Cp866Low[b];
  if (b == 0x7F) return 0x2302;
  return Cp866ToUnicode(b);
}

// Decodes one UTF-8 sequence at s[i]; advances i.  Returns -1 for a broken
// sequence (and skips one byte).
constexpr long DecodeUtf8(std::string_view s, std::size_t& i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
    ++i;
    return -1;
  }
  long c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char n = static_cast<unsigned char>(s[i + k]);
    if ((n & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    c = c << 6 | (n & 0x3F);
  }
  i += extra + 1;
  return c;
}

// UTF-8 text to CP866; characters CP866 lacks become '?'.
std::string Utf8ToCp866(std::string_view utf8);
// CP866 text to UTF-8 (control codes kept; glyphs = true shows them as the
// screen does).
std::string Cp866ToUtf8(std::string_view cp866, bool glyphs = false);
// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t c);

// --- Compile-time conversion of literals.
template <std::size_t N>
struct Utf8Literal {
  char Text[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {  // NOLINT: a literal's adapter
    for (std::size_t i = 0; i < N; ++i) Text[i] = s[i];
  }
  constexpr std::string_view View() const { return {Text, N - 1}; }
};

template <Utf8Literal L>
struct Cp866Literal {
  static constexpr std::size_t Length = [] {
    std::size_t n = 0;
    for (std::size_t i = 0; i < L.View().size(); ++n) DecodeUtf8(L.View(), i);
    return n;
  }();
  static constexpr std::array<char, Length + 1> Bytes = [] {
    std::array<char, Length + 1> out{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < L.View().size();) {
      const long c = DecodeUtf8(L.View(), i);
      const int b = c < 0 ? -1 : UnicodeToCp866(static_cast<char32_t>(c));
      if (b < 0) throw "character not in code page 866";  // stops compilation
      out[n++] = static_cast<char>(b);
    }
    return out;
  }();
};

}  // namespace vga

template <vga::Utf8Literal L>
constexpr std::string_view operator""_866() {
  return {vga::Cp866Literal<L>::Bytes.data(), vga::Cp866Literal<L>::Length};
}

#endif  // VZT_CP866_H
