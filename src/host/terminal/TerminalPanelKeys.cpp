/*
 * Picks the front panel's action for a key, or nullopt when the panel has no use for it; the full
 * stop counts only while paused.
 */
#include "host/terminal/TerminalPanelKeys.h"

#include <curses.h>

namespace host {

std::optional<PanelKey> TerminalPanelKey(int key, bool isFunction, bool alt, bool paused) {
  if (isFunction) {
    if (key == KEY_F(12) && !alt) return PanelKey::Overlay;
    if (key == KEY_F(9) && !alt) return PanelKey::Inspect;
    if (key == KEY_F(33) && !alt) return PanelKey::InspectColours;         // Ctrl-F9
    if (key == KEY_F(21) && !alt) return PanelKey::InspectWidth;           // Shift-F9
    if (key == KEY_F(29)) return alt ? PanelKey::Record : PanelKey::Shot;  // Ctrl-F5
    if (key == KEY_F(35) && !alt) return PanelKey::Slower;                 // Ctrl-F11
    if (key == KEY_F(36) && !alt) return PanelKey::Faster;                 // Ctrl-F12
    return std::nullopt;
  }
  // The range check comes before the cast, which would cut a Cyrillic letter such as 0430h down to
  // 30h, the digit 0.
  if (alt && key > 0 && key < 0x80) return PanelAltKey(static_cast<char>(key));
  if (paused && !alt && key == '.') return PanelKey::Step;
  return std::nullopt;
}

}  // namespace host
