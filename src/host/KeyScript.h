// Key scripts: the words a scripted run types, one keystroke (or one mouse
// click) each, separated by spaces:
//
//   Enter Esc Tab Shift-Tab Up Down Left Right Home End PgUp PgDn Space
//   Backspace F1..F12 Alt-A..Alt-Z, a single character (typed as itself),
//   Click:COL,ROW (a left click on that text cell), DoubleClick:COL,ROW
//   (two clicks there in quick succession).  Separate clicks are a second
//   apart, so two Click words are never taken for a double click.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ScriptItem {
  bool IsClick = false;
  bool Double = false;   // a double click
  uint16_t Key = 0;      // BIOS code when !IsClick
  int16_t X = 0, Y = 0;  // cell when IsClick
};

// Parses a script; on a bad word, returns nothing and sets error.
std::optional<std::vector<ScriptItem>> ParseKeyScript(std::string_view script, std::string& error);

}  // namespace host
