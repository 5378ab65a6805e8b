// Keys of the window as BIOS keystrokes.
//
// Keys that make a character arrive twice in SDL: as a key-down and as text.
// Text carries the layout (Shift, a Cyrillic keyboard), so characters are
// taken from the text (host::TextKeyCode); the key-down gives everything
// that has no character (Esc, arrows, function keys) and the Alt and Ctrl
// combinations, which produce no text.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

#include "host/FrontPanel.h"
#include "host/PcKeys.h"

namespace host {

// The PC's name of an SDL key that makes no character, if it has one.
std::optional<NamedKey> SdlNamedKey(SDL_Keycode sym);
// The keystroke of a key-down, or nothing when the key's text will bring it
// (or it means nothing to a PC).
std::optional<uint16_t> WindowKeyCode(SDL_Keycode sym, uint16_t mod);
// The PC scan code of a physical key, 0 when it has none here.
uint8_t PcScanCode(SDL_Scancode code);
// The front panel's key a key-down stands for, or nothing when it is the
// program's.  '.' is the step only while paused.
std::optional<PanelKey> WindowPanelKey(SDL_Keycode sym, uint16_t mod, bool paused);

}  // namespace host
