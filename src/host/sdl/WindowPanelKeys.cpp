/*
 * Tests a key-down against key and modifier combinations in order, the first match deciding the
 * panel key.
 */
#include "host/sdl/WindowPanelKeys.h"

namespace host {

std::optional<PanelKey> WindowPanelKey(SDL_Keycode sym, uint16_t mod, bool paused) {
  const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
  if (sym == SDLK_PAUSE) return PanelKey::Pause;
  if (sym == SDLK_F5 && ctrl) return alt ? PanelKey::Record : PanelKey::Shot;
  if (sym == SDLK_F11 && ctrl && !alt) return PanelKey::Slower;
  if (sym == SDLK_F12 && ctrl && !alt) return PanelKey::Faster;
  if (sym == SDLK_F12 && !ctrl && !alt && !shift) return PanelKey::Overlay;
  // PanelAltKey's answer is final, even when it is nothing: the step test below needs Alt up.
  if (alt && !ctrl && sym > 0 && sym < 0x80) return PanelAltKey(static_cast<char>(sym));
  if (paused && !alt && !ctrl && (sym == SDLK_PERIOD || sym == SDLK_KP_PERIOD)) return PanelKey::Step;
  return std::nullopt;
}

}  // namespace host
