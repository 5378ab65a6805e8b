// The front panel's keys in a terminal, as ncurses decodes them.
//
// Terminals of the xterm kind report Ctrl with F1..F12 as F25..F36, and
// Ctrl-Alt-F5 as Esc and Ctrl-F5; a Pause key they do not send at all, so
// every panel key has an Alt form (Esc and the key).
#pragma once

#include <optional>

#include "host/FrontPanel.h"

namespace host {

// key as TerminalKeyCode takes it: a function key (isFunction) or a character.
std::optional<PanelKey> TerminalPanelKey(int key, bool isFunction, bool alt, bool paused);

}  // namespace host
