#include "host/PcKeys.h"

#include "vga/Cp866.h"
#include "vga/Keys.h"

namespace host {
namespace {

// One row holds the complete keystroke for each shift state, since these codes follow no common
// formula.
struct KeyRow {
  NamedKey Key;
  uint16_t Plain, Shift, Ctrl, Alt;  // 0: the BIOS reports nothing
};

// The BIOS's codes for keys without a character, per shift state.
constexpr KeyRow Keys[] = {
    {NamedKey::Escape, vga::kbEsc, vga::kbEsc, vga::kbEsc, 0x0100},
    {NamedKey::Enter, vga::kbEnter, vga::kbEnter, 0x1C0A, 0x1C00},
    // The keypad's Enter is Enter to a program that reads the keyboard as
    // the catalogue does (the BIOS's extended codes E00Dh/E00Ah are for
    // those that ask for them).
    {NamedKey::KeypadEnter, vga::kbEnter, vga::kbEnter, 0x1C0A, 0x1C00},
    {NamedKey::Tab, vga::kbTab, vga::kbShiftTab, 0x9400, 0xA500},
    {NamedKey::Backspace, vga::kbBack, vga::kbBack, 0x0E7F, 0x0E00},
    {NamedKey::Up, vga::kbUp, vga::kbUp, 0x8D00, 0x9800},
    {NamedKey::Down, vga::kbDown, vga::kbDown, 0x9100, 0xA000},
    {NamedKey::Left, vga::kbLeft, vga::kbLeft, 0x7300, 0x9B00},
    {NamedKey::Right, vga::kbRight, vga::kbRight, 0x7400, 0x9D00},
    {NamedKey::Home, vga::kbHome, vga::kbHome, 0x7700, 0x9700},
    {NamedKey::End, vga::kbEnd, vga::kbEnd, 0x7500, 0x9F00},
    {NamedKey::PageUp, vga::kbPgUp, vga::kbPgUp, 0x8400, 0x9900},
    {NamedKey::PageDown, vga::kbPgDn, vga::kbPgDn, 0x7600, 0xA100},
    {NamedKey::Insert, vga::kbIns, vga::kbIns, 0x9200, 0xA200},
    {NamedKey::Delete, vga::kbDel, vga::kbDel, 0x9300, 0xA300},
    {NamedKey::F11, vga::kbF11, 0x8700, 0x8900, 0x8B00},
    {NamedKey::F12, vga::kbF12, 0x8800, 0x8A00, 0x8C00},
};

}  // namespace

std::optional<uint16_t> NamedKeyCode(NamedKey k, KeyMods m) {
  for (const KeyRow& row : Keys) {
    if (row.Key != k) continue;
    // With several modifiers held, Alt outranks Ctrl and Ctrl outranks Shift, here and for F1..F10
    // below.
    const uint16_t code = m.Alt ? row.Alt : m.Ctrl ? row.Ctrl : m.Shift ? row.Shift : row.Plain;
    if (code == 0) return std::nullopt;
    return code;
  }
  // Relies on F1 to F10 standing next to each other in the enum; F11 and F12 have rows in the
  // table.
  if (k >= NamedKey::F1 && k <= NamedKey::F10) {
    // F1..F10 are scan codes 3Bh..44h; Shift, Ctrl and Alt move them to
    // 54h.., 5Eh.. and 68h...
    const int n = static_cast<int>(k) - static_cast<int>(NamedKey::F1);
    const int base = m.Alt ? 0x68 : m.Ctrl ? 0x5E : m.Shift ? 0x54 : 0x3B;
    // Ctrl-F3 is 5Eh + 2, so 6000h.
    return static_cast<uint16_t>((base + n) << 8);
  }
  return std::nullopt;
}

std::optional<uint16_t> ModifiedTypingKeyCode(char key, KeyMods m) {
  if (key >= 'a' && key <= 'z') {
    if (m.Alt) return vga::AltLetterKey(key);
    if (m.Ctrl) return static_cast<uint16_t>(vga::LetterScanCode(key) << 8 | (key - 'a' + 1));
    return std::nullopt;
  }
  // Alt with a digit: 1..9 are 7800h..8000h, 0 is 8100h.
  if (key >= '0' && key <= '9' && m.Alt) return static_cast<uint16_t>((key == '0' ? 0x81 : 0x77 + (key - '0')) << 8);
  return std::nullopt;
}

std::optional<uint16_t> TextKeyCode(char32_t c, uint8_t scan) {
  const int code = vga::UnicodeToCp866(c);
  if (code < 0x20 || code == 0x7F) return std::nullopt;  // unknown, or a control character
  if (code < 0x80) {
    const uint16_t key = vga::CharKey(static_cast<uint8_t>(code));
    // A scan code already supplied by CharKey is kept; the physical key's code only fills in when
    // the high byte is 0.
    return (key >> 8) != 0 ? key : static_cast<uint16_t>(scan << 8 | key);
  }
  // Characters from 80h up take the physical key's scan code, so a Cyrillic letter carries the
  // code of the key it was typed on.
  return static_cast<uint16_t>(scan << 8 | code);
}

uint8_t TypingScanCode(char key) {
  if (key >= 'a' && key <= 'z') return vga::LetterScanCode(key);
  // The rest of the typing keys, in the PC's order.
  switch (key) {
    case '`':
      return 0x29;
    case '-':
      return 0x0C;
    case '=':
      return 0x0D;
    case '[':
      return 0x1A;
    case ']':
      return 0x1B;
    case '\\':
      return 0x2B;
    case ';':
      return 0x27;
    case '\'':
      return 0x28;
    case ',':
      return 0x33;
    case '.':
      return 0x34;
    case '/':
      return 0x35;
    default:
      return 0;
  }
}

std::optional<PanelKey> PanelKeyOf(std::optional<NamedKey> named, char key, KeyMods m, bool paused) {
  if (named == NamedKey::Pause) return PanelKey::Pause;
  if (named == NamedKey::F5 && m.Ctrl) return m.Alt ? PanelKey::Record : PanelKey::Shot;
  if (named == NamedKey::F11 && m.Ctrl && !m.Alt) return PanelKey::Slower;
  if (named == NamedKey::F12 && m.Ctrl && !m.Alt) return PanelKey::Faster;
  if (named == NamedKey::F12 && !m.Ctrl && !m.Alt && !m.Shift) return PanelKey::Overlay;
  if (named == NamedKey::F9 && !m.Alt)
    return m.Ctrl ? PanelKey::InspectColours : m.Shift ? PanelKey::InspectWidth : PanelKey::Inspect;
  if (m.Alt && !m.Ctrl && key > 0) return PanelAltKey(key);
  if (paused && !m.Alt && !m.Ctrl && key == '.') return PanelKey::Step;
  return std::nullopt;
}

}  // namespace host
