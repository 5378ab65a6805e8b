// The front panel's keys in the window.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

#include "host/FrontPanel.h"

namespace host {

// The panel key a key-down stands for, or nothing when it is the program's.
// '.' is the step only while paused.
std::optional<PanelKey> WindowPanelKey(SDL_Keycode sym, uint16_t mod, bool paused);

}  // namespace host
