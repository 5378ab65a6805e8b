/*
 * Turns a line of words into the keystrokes and clicks that HeadlessHost::SetScript accepts.
 * ParseKeyScript cuts the text at spaces and tries each word as a table name, an Alt letter, a
 * Shift function key, a click and finally a single character; the first form that fits fills the
 * item. The known flag stops later attempts, and a non-empty error ends the parse at once. One bad
 * word rejects the whole script, so a caller gets the full list or nothing.
 */
#include "host/KeyScript.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "vga/Adapter.h"
#include "vga/Cp866.h"
#include "vga/Keys.h"

namespace host {
namespace {

struct NamedKey {
  const char* Name;
  uint16_t Code;
};

// Names must match exactly, case included. Space needs a name here because a blank separates
// words.
constexpr NamedKey Named[] = {
    {"Enter", vga::kbEnter}, {"Esc", vga::kbEsc},        {"Tab", vga::kbTab},   {"Shift-Tab", vga::kbShiftTab},
    {"Up", vga::kbUp},       {"Down", vga::kbDown},      {"Left", vga::kbLeft}, {"Right", vga::kbRight},
    {"Home", vga::kbHome},   {"End", vga::kbEnd},        {"PgUp", vga::kbPgUp}, {"PgDn", vga::kbPgDn},
    {"Space", vga::kbSpace}, {"Backspace", vga::kbBack}, {"F1", vga::kbF1},     {"F2", vga::kbF2},
    {"F3", vga::kbF3},       {"F4", vga::kbF4},          {"F5", vga::kbF5},     {"F6", vga::kbF6},
    {"F7", vga::kbF7},       {"F8", vga::kbF8},          {"F9", vga::kbF9},     {"F10", vga::kbF10},
    {"F11", vga::kbF11},     {"F12", vga::kbF12},
};

// Click:COL,ROW or DoubleClick:COL,ROW; a cell outside the text screen is
// an error of its own.
bool ParseClick(std::string_view word, ScriptItem& item, std::string& error) {
  // Returning false with error still empty means the word is no click and may be tried as
  // something else; with error set, the word was a click but its cell is bad. item is written only
  // on success.
  const bool dbl = word.substr(0, 12) == "DoubleClick:";
  if (!dbl && word.substr(0, 6) != "Click:") return false;
  const std::string_view rest = word.substr(dbl ? 12 : 6);
  const auto comma = rest.find(',');
  if (comma == std::string_view::npos) return false;
  int x = -1, y = -1;
  // Starting at -1 is not relied on: each number must parse and use up its text, so "Click:5,7x"
  // fails. A minus sign does parse, which gives "Click:-1,5" the range message below.
  const auto rx = std::from_chars(rest.data(), rest.data() + comma, x);
  const auto ry = std::from_chars(rest.data() + comma + 1, rest.data() + rest.size(), y);
  if (rx.ec != std::errc{} || rx.ptr != rest.data() + comma || ry.ec != std::errc{} ||
      ry.ptr != rest.data() + rest.size())
    return false;
  if (x < 0 || x >= vga::TextCols || y < 0 || y >= vga::TextRows) {
    error = "'" + std::string(word) + "': the cell is outside the " + std::to_string(vga::TextCols) + " x " +
            std::to_string(vga::TextRows) + " text screen (columns 0.." + std::to_string(vga::TextCols - 1) +
            ", rows 0.." + std::to_string(vga::TextRows - 1) + ")";
    return false;
  }
  item.IsClick = true;
  item.Double = dbl;
  item.X = static_cast<int16_t>(x);
  item.Y = static_cast<int16_t>(y);
  return true;
}

}  // namespace

std::optional<std::vector<ScriptItem>> ParseKeyScript(std::string_view script, std::string& error) {
  error.clear();
  std::vector<ScriptItem> items;
  std::size_t pos = 0;
  while (pos < script.size()) {
    if (script[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t end = script.find(' ', pos);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view word = script.substr(pos, end - pos);
    pos = end;

    ScriptItem item;
    bool known = false;
    for (const NamedKey& k : Named)
      if (word == k.Name) {
        item.Key = k.Code;
        known = true;
      }
    // The size test limits this to one letter, in either case.
    if (!known && word.size() == 5 && word.substr(0, 4) == "Alt-" &&
        std::isalpha(static_cast<unsigned char>(word[4]))) {
      item.Key = vga::AltLetterKey(word[4]);
      known = true;
    }
    if (!known && word.substr(0, 7) == "Shift-F") {
      // Shift-F1..Shift-F10: scan codes 54h..5Dh.
      int n = 0;
      const auto r = std::from_chars(word.data() + 7, word.data() + word.size(), n);
      if (r.ec == std::errc{} && r.ptr == word.data() + word.size() && n >= 1 && n <= 10) {
        // The scan code goes in the high byte with a zero low byte: n = 3 gives 56h, so the key is
        // 5600h.
        item.Key = static_cast<uint16_t>((0x54 + n - 1) << 8);
        known = true;
      }
    }
    if (!known && ParseClick(word, item, error)) known = true;
    // Must come before the single-character attempt, or the message about the cell would be
    // replaced by the general one.
    if (!error.empty()) return std::nullopt;
    if (!known) {
      // A single character, ASCII or any character code page 866 has.
      std::size_t i = 0;
      const long c = vga::DecodeUtf8(word, i);
      const int b = c < 0 ? -1 : vga::UnicodeToCp866(static_cast<char32_t>(c));
      // i has to reach the word's end, so "ab" is refused. The lower bound rejects control
      // characters along with the -1 of a failed decode.
      if (i == word.size() && b >= 0x20) {
        item.Key = vga::CharKey(static_cast<uint8_t>(b));
        known = true;
      }
    }
    if (!known) {
      error = "unknown key name '" + std::string(word) +
              "' (use Enter, Esc, Tab, Shift-Tab, Up, Down, Left, Right, Home, End, PgUp, PgDn, "
              "Space, Backspace, F1..F12, Shift-F1..Shift-F10, Alt-A..Alt-Z, Click:COL,ROW, DoubleClick:COL,ROW or a "
              "single "
              "character)";
      return std::nullopt;
    }
    items.push_back(item);
  }
  // An empty or all-blank script ends here with an empty list, which is not an error.
  return items;
}

}  // namespace host
