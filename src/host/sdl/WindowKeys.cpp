/*
 * Translates SDL key codes into the PC's keystrokes, scan codes and front panel keys. Keystrokes
 * and panel keys share one lookup of named keys and one reduction of SDL's modifier bits to three
 * flags, then leave the result to the host's own key functions. Scan codes go by physical position
 * instead, with no modifiers.
 */
#include "host/sdl/WindowKeys.h"

#include "host/PcKeys.h"

namespace host {
namespace {

struct SdlName {
  SDL_Keycode Sym;
  NamedKey Key;
};

constexpr SdlName Names[] = {
    {SDLK_ESCAPE, NamedKey::Escape},
    {SDLK_RETURN, NamedKey::Enter},
    {SDLK_KP_ENTER, NamedKey::KeypadEnter},
    {SDLK_TAB, NamedKey::Tab},
    {SDLK_BACKSPACE, NamedKey::Backspace},
    {SDLK_UP, NamedKey::Up},
    {SDLK_DOWN, NamedKey::Down},
    {SDLK_LEFT, NamedKey::Left},
    {SDLK_RIGHT, NamedKey::Right},
    {SDLK_HOME, NamedKey::Home},
    {SDLK_END, NamedKey::End},
    {SDLK_PAGEUP, NamedKey::PageUp},
    {SDLK_PAGEDOWN, NamedKey::PageDown},
    {SDLK_INSERT, NamedKey::Insert},
    {SDLK_DELETE, NamedKey::Delete},
    {SDLK_PAUSE, NamedKey::Pause},
    {SDLK_F11, NamedKey::F11},
    {SDLK_F12, NamedKey::F12},
};

// Each mask covers the left and the right key; the order must match KeyMods' fields.
KeyMods ModsOf(uint16_t mod) { return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0}; }

}  // namespace

std::optional<NamedKey> SdlNamedKey(SDL_Keycode sym) {
  for (const SdlName& n : Names)
    if (n.Sym == sym) return n.Key;
  // Counts up from F1, so NamedKey must keep F1 to F10 consecutive: SDLK_F3 gives F1 + 2.
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (sym - SDLK_F1));
  return std::nullopt;
}

std::optional<uint16_t> WindowKeyCode(SDL_Keycode sym, uint16_t mod) {
  // Named keys go first because Esc (27), Enter (13) and Tab (9) are also below 0x80 and would
  // pass for typed characters.
  if (const auto named = SdlNamedKey(sym)) return NamedKeyCode(*named, ModsOf(mod));
  if (sym > 0 && sym < 0x80) return ModifiedTypingKeyCode(static_cast<char>(sym), ModsOf(mod));
  return std::nullopt;
}

uint8_t PcScanCode(SDL_Scancode code) {
  // SDL numbers the letters consecutively: SDL_SCANCODE_C is A + 2, so 'c'.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return TypingScanCode(static_cast<char>('a' + (code - SDL_SCANCODE_A)));
  switch (code) {
    case SDL_SCANCODE_GRAVE:
      return TypingScanCode('`');
    case SDL_SCANCODE_MINUS:
      return TypingScanCode('-');
    case SDL_SCANCODE_EQUALS:
      return TypingScanCode('=');
    case SDL_SCANCODE_LEFTBRACKET:
      return TypingScanCode('[');
    case SDL_SCANCODE_RIGHTBRACKET:
      return TypingScanCode(']');
    case SDL_SCANCODE_BACKSLASH:
      return TypingScanCode('\\');
    case SDL_SCANCODE_SEMICOLON:
      return TypingScanCode(';');
    case SDL_SCANCODE_APOSTROPHE:
      return TypingScanCode('\'');
    case SDL_SCANCODE_COMMA:
      return TypingScanCode(',');
    case SDL_SCANCODE_PERIOD:
      return TypingScanCode('.');
    case SDL_SCANCODE_SLASH:
      return TypingScanCode('/');
    default:
      return 0;
  }
}

std::optional<PanelKey> WindowPanelKey(SDL_Keycode sym, uint16_t mod, bool paused) {
  // SDL's keypad codes lie far above 0x80, so the keypad's period needs its own case; 0 stands for
  // no character.
  const char key = sym == SDLK_KP_PERIOD ? '.' : sym > 0 && sym < 0x80 ? static_cast<char>(sym) : 0;
  return PanelKeyOf(SdlNamedKey(sym), key, ModsOf(mod), paused);
}

}  // namespace host
