// Keys of the terminal, as ncurses decodes them, turned into BIOS keystrokes.
//
// ncurses reads the terminal's escape sequences from terminfo, so every
// terminal's arrows and function keys arrive as KEY_ codes.  Alt arrives as
// Esc followed by the key at once; the host joins the two and passes alt.
#pragma once

#include <cstdint>
#include <optional>

namespace host {

// A function key (isFunction: wget_wch said KEY_CODE_YES) or a character.
std::optional<uint16_t> TerminalKeyCode(int key, bool isFunction, bool alt);

}  // namespace host
