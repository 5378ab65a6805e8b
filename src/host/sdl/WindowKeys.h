// Keys of the window as BIOS keystrokes.
//
// Keys that make a character arrive twice in SDL: as a key-down and as text.
// Text carries the layout (Shift, a Cyrillic keyboard), so characters are
// taken from the text; the key-down gives everything that has no character
// (Esc, arrows, function keys) and the Alt and Ctrl combinations, which
// produce no text.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

namespace host {

// The keystroke of a key-down, or nothing when the key's text will bring it
// (or it means nothing to a PC).
std::optional<uint16_t> WindowKeyCode(SDL_Keycode sym, uint16_t mod);
// The keystroke of one character of text input; scan is the scan code of
// the physical key that typed it (used for characters beyond ASCII).
std::optional<uint16_t> TextKeyCode(char32_t c, uint8_t scan);
// The PC scan code of a physical key, 0 when it has none here.
uint8_t PcScanCode(SDL_Scancode code);

}  // namespace host
