#include "cli/Locale.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace cli {
namespace {

bool Ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool IsUtf8(std::string charset) {
  for (char& c : charset) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return charset == "UTF-8" || charset == "UTF8";
}

// The whole text in the charset, or nothing when a character has no place
// in it (no transliteration: a '?' would stand for a letter).
bool Convert(std::string_view utf8, const std::string& charset, std::string& out) {
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(utf8);
  std::vector<char> buffer(in.size() * 4 + 16);
  char* from = in.data();
  std::size_t fromLeft = in.size();
  char* to = buffer.data();
  std::size_t toLeft = buffer.size();
  const std::size_t r = iconv(cd, &from, &fromLeft, &to, &toLeft);
  const bool whole = r != static_cast<std::size_t>(-1) && fromLeft == 0 &&
                     iconv(cd, nullptr, nullptr, &to, &toLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!whole) return false;
  out.assign(buffer.data(), static_cast<std::size_t>(to - buffer.data()));
  return true;
}

// The next code point of UTF-8 text at i (a byte that starts none: itself,
// as a code point no table knows).
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : more == 1 ? b & 0x1F : b;
  if (b >= 0x80 && more == 0) return 0xFFFD;
  for (; more > 0; --more) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

// Russian letters in Latin ones, as a reader without Cyrillic spells them.
constexpr const char* Latin[32] = {"a",  "b",  "v",  "g",    "d", "e", "zh", "z", "i",  "y", "k",
                                   "l",  "m",  "n",  "o",    "p", "r", "s",  "t", "u",  "f", "kh",
                                   "ts", "ch", "sh", "shch", "",  "y", "",   "e", "yu", "ya"};

// Typographic punctuation as ASCII; other characters kept (transliterate:
// Cyrillic in Latin letters, the rest '?').
std::string Simplified(std::string_view utf8, bool transliterate) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    const char32_t c = NextCodePoint(utf8, i);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == U'‘' || c == U'’' || c == U'‚' || c == U'′') {
      out += '\'';
    } else if (c == U'“' || c == U'”' || c == U'„' || c == U'«' || c == U'»') {
      out += '"';
    } else if (c == U'–' || c == U'—' || c == U'−') {
      out += '-';
    } else if (c == U'…') {
      out += "...";
    } else if (c == U'×') {
      out += 'x';
    } else if (!transliterate) {
      out += utf8.substr(at, i - at);
    } else if (c == U'ё' || c == U'Ё') {
      out += c == U'ё' ? "e" : "E";
    } else if (c >= U'а' && c <= U'я') {
      out += Latin[c - U'а'];
    } else if (c >= U'А' && c <= U'Я') {
      std::string l = Latin[c - U'А'];
      if (!l.empty()) l[0] = static_cast<char>(l[0] - 32);
      out += l;
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace

std::string InCharset(std::string_view utf8, const std::string& charset) {
  if (Ascii(utf8) || IsUtf8(charset)) return std::string(utf8);
  const std::string simple = Simplified(utf8, false);
  std::string out;
  if (Ascii(simple) || Convert(simple, charset, out)) return Ascii(simple) ? simple : out;
  return Simplified(utf8, true);
}

std::string InLocaleCharset(std::string_view utf8) {
  if (Ascii(utf8)) return std::string(utf8);
  // The environment's locale, read without changing the program's own; one
  // that is not installed is the C locale, as for every program.
  std::string charset = "ANSI_X3.4-1968";
  if (locale_t l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
    charset = nl_langinfo_l(CODESET, l);
    freelocale(l);
  }
  return InCharset(utf8, charset);
}

}  // namespace cli
