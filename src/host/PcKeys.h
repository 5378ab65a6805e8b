// Keys as the PC's BIOS reports them, for every host that gets keys by name.
//
// A window (SDL) and a page (the browser) both name the keys that make no
// character (Esc, arrows, function keys) and hand over typed characters
// apart; each turns its own names into these and asks here for the
// keystroke, so the two keyboards are one.
#pragma once

#include <cstdint>
#include <optional>

#include "host/FrontPanel.h"

namespace host {

enum class NamedKey {
  Escape,
  Enter,
  KeypadEnter,
  Tab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Pause,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct KeyMods {
  bool Shift = false, Ctrl = false, Alt = false;
};

// The keystroke of a named key, or nothing where the BIOS reports none.
std::optional<uint16_t> NamedKeyCode(NamedKey k, KeyMods m);
// The keystroke of a typing key under Alt or Ctrl (which bring no text),
// named by its character on a US keyboard (lower case); nothing otherwise.
std::optional<uint16_t> ModifiedTypingKeyCode(char key, KeyMods m);
// The keystroke of one typed character; scan is the scan code of the
// physical key that typed it (used for characters beyond ASCII).
std::optional<uint16_t> TextKeyCode(char32_t c, uint8_t scan);
// The PC scan code of a typing key named by its character on a US keyboard
// (lower case), 0 when it has none here.
uint8_t TypingScanCode(char key);

// The panel key a key-down stands for, or nothing when it is the program's:
// named, or a typing key named by its US character (0: neither).  '.' is the
// step only while paused.
std::optional<PanelKey> PanelKeyOf(std::optional<NamedKey> named, char key, KeyMods m, bool paused);

}  // namespace host
