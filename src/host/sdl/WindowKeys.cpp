#include "host/sdl/WindowKeys.h"

#include "vga/Cp866.h"
#include "vga/Keys.h"

namespace host {
namespace {

struct KeyRow {
  SDL_Keycode Sym;
  uint16_t Plain, Shift, Ctrl, Alt;  // 0: the BIOS reports nothing
};

// The BIOS's codes for keys without a character, per shift state.
constexpr KeyRow Keys[] = {
    {SDLK_ESCAPE, vga::kbEsc, vga::kbEsc, vga::kbEsc, 0x0100},
    {SDLK_RETURN, vga::kbEnter, vga::kbEnter, 0x1C0A, 0x1C00},
    {SDLK_KP_ENTER, 0xE00D, 0xE00D, 0xE00A, 0xA600},
    {SDLK_TAB, vga::kbTab, vga::kbShiftTab, 0x9400, 0xA500},
    {SDLK_BACKSPACE, vga::kbBack, vga::kbBack, 0x0E7F, 0x0E00},
    {SDLK_UP, vga::kbUp, vga::kbUp, 0x8D00, 0x9800},
    {SDLK_DOWN, vga::kbDown, vga::kbDown, 0x9100, 0xA000},
    {SDLK_LEFT, vga::kbLeft, vga::kbLeft, 0x7300, 0x9B00},
    {SDLK_RIGHT, vga::kbRight, vga::kbRight, 0x7400, 0x9D00},
    {SDLK_HOME, vga::kbHome, vga::kbHome, 0x7700, 0x9700},
    {SDLK_END, vga::kbEnd, vga::kbEnd, 0x7500, 0x9F00},
    {SDLK_PAGEUP, vga::kbPgUp, vga::kbPgUp, 0x8400, 0x9900},
    {SDLK_PAGEDOWN, vga::kbPgDn, vga::kbPgDn, 0x7600, 0xA100},
    {SDLK_INSERT, vga::kbIns, vga::kbIns, 0x9200, 0xA200},
    {SDLK_DELETE, vga::kbDel, vga::kbDel, 0x9300, 0xA300},
    {SDLK_F11, vga::kbF11, 0x8700, 0x8900, 0x8B00},
    {SDLK_F12, vga::kbF12, 0x8800, 0x8A00, 0x8C00},
};

// Alt with a digit: 1..9 are 7800h..8000h, 0 is 8100h.
uint16_t AltDigitKey(char digit) {
  return static_cast<uint16_t>((digit == '0' ? 0x81 : 0x77 + (digit - '0')) << 8);
}

}  // namespace

std::optional<uint16_t> WindowKeyCode(SDL_Keycode sym, uint16_t mod) {
  const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
  for (const KeyRow& k : Keys) {
    if (k.Sym != sym) continue;
    const uint16_t code = alt ? k.Alt : ctrl ? k.Ctrl : shift ? k.Shift : k.Plain;
    if (code == 0) return std::nullopt;
    return code;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    // F1..F10 are scan codes 3Bh..44h; Shift, Ctrl and Alt move them to
    // 54h.., 5Eh.. and 68h...
    const int n = sym - SDLK_F1;
    const int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return static_cast<uint16_t>((base + n) << 8);
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    const char letter = static_cast<char>(sym);
    if (alt) return vga::AltLetterKey(letter);
    if (ctrl) return static_cast<uint16_t>(vga::LetterScanCode(letter) << 8 | (letter - 'a' + 1));
    return std::nullopt;
  }
  if (sym >= SDLK_0 && sym <= SDLK_9 && alt) return AltDigitKey(static_cast<char>(sym));
  return std::nullopt;
}

std::optional<uint16_t> TextKeyCode(char32_t c, uint8_t scan) {
  const int code = vga::UnicodeToCp866(c);
  if (code < 0x20 || code == 0x7F) return std::nullopt;  // unknown, or a control character
  if (code < 0x80) {
    const uint16_t key = vga::CharKey(static_cast<uint8_t>(code));
    return (key >> 8) != 0 ? key : static_cast<uint16_t>(scan << 8 | key);
  }
  return static_cast<uint16_t>(scan << 8 | code);
}

uint8_t PcScanCode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return vga::LetterScanCode(static_cast<char>('A' + (code - SDL_SCANCODE_A)));
  // The rest of the typing keys, in the PC's order.
  switch (code) {
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    default: return 0;
  }
}

}  // namespace host
