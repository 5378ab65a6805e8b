// Keys of the terminal, as ncurses decodes them, turned into BIOS keystrokes.
//
// ncurses reads the terminal's escape sequences from terminfo, so every
// terminal's arrows and function keys arrive as KEY_ codes.  Alt arrives as
// Esc followed by the key at once; the host joins the two and passes alt.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace host {

// A function key (isFunction: wget_wch said KEY_CODE_YES) or a character.
std::optional<uint16_t> TerminalKeyCode(int key, bool isFunction, bool alt);

}  // namespace host

namespace host {

// One change of the mouse as the PC's driver reports it: the buttons after
// it (bit 0 left, bit 1 right), or a turn of the wheel (Wheel != 0, the
// buttons unchanged).
struct MouseStep {
  uint8_t Buttons = 0;
  int8_t Wheel = 0;
  bool operator==(const MouseStep&) const = default;
};

// The steps one ncurses mouse report (its bstate) makes from the buttons
// held before it.  A click, reported as one event or as a press and a
// release together, is a press and then a release, so that no button stays
// down; the wheel arrives as presses of buttons 4 (away from the user) and 5.
std::vector<MouseStep> MouseSteps(uint32_t bstate, uint8_t held);

}  // namespace host
