/*
 * Turns one decoded key into a 16-bit BIOS keystroke, and one mouse report into the button states
 * it passes through. Function keys go to FKey or a table; characters run down a chain of tests
 * whose order matters, and what the chain leaves goes through CP866. A key with no keystroke gives
 * nullopt. Nothing is kept between calls, so the caller passes in the buttons held before each
 * report.
 */
#include "host/terminal/TerminalKeys.h"

#include <curses.h>

#include <algorithm>

#include "vga/Cp866.h"
#include "vga/Keys.h"

namespace host {
namespace {

struct KeyRow {
  int Key;
  uint16_t Code;
};

constexpr KeyRow FunctionKeys[] = {
    {KEY_UP, vga::kbUp},       {KEY_DOWN, vga::kbDown}, {KEY_LEFT, vga::kbLeft},     {KEY_RIGHT, vga::kbRight},
    {KEY_HOME, vga::kbHome},   {KEY_END, vga::kbEnd},   {KEY_PPAGE, vga::kbPgUp},    {KEY_NPAGE, vga::kbPgDn},
    {KEY_IC, vga::kbIns},      {KEY_DC, vga::kbDel},    {KEY_BTAB, vga::kbShiftTab}, {KEY_BACKSPACE, vga::kbBack},
    {KEY_ENTER, vga::kbEnter}, {KEY_A1, vga::kbHome},   {KEY_C1, vga::kbEnd},        {KEY_A3, vga::kbPgUp},
    {KEY_C3, vga::kbPgDn},
};

uint16_t FKey(int n, bool alt) {
  // F1..F10: 3Bh..44h (Alt: 68h..71h), Shift+F1..F10: 54h..5Dh, F11/F12:
  // 85h/86h (Shift 87h/88h, Alt 8Bh/8Ch).  xterm-like terminals report
  // Shift+Fn as F(n + 12).
  const bool shift = n > 12;
  if (shift) n -= 12;
  // Alt is tested first, so it wins over Shift: n = 13 becomes 1 and gives 5400h, but 6800h with
  // Alt.
  if (n <= 10) return static_cast<uint16_t>(((alt ? 0x68 : shift ? 0x54 : 0x3B) + n - 1) << 8);
  return static_cast<uint16_t>(((alt ? 0x8B : shift ? 0x87 : 0x85) + n - 11) << 8);
}

}  // namespace

std::optional<uint16_t> TerminalKeyCode(int key, bool isFunction, bool alt) {
  if (isFunction) {
    // F25 and up are neither in this range nor in the table, so they give nullopt.
    if (key >= KEY_F(1) && key <= KEY_F(24)) return FKey(key - KEY_F0, alt);
    for (const KeyRow& k : FunctionKeys)
      if (k.Key == key) return k.Code;
    return std::nullopt;
  }
  if (key == 27) return alt ? std::optional<uint16_t>(0x0100) : vga::kbEsc;
  if (key == '\r' || key == '\n') return alt ? std::optional<uint16_t>(0x1C00) : vga::kbEnter;
  if (key == '\t') return vga::kbTab;
  if (key == 127 || key == 8) return alt ? std::optional<uint16_t>(0x0E00) : vga::kbBack;
  if (key >= 1 && key <= 26) {
    // Ctrl + letter: the letter's scan code and the control character.
    const char letter = static_cast<char>('a' + key - 1);
    return static_cast<uint16_t>(vga::LetterScanCode(letter) << 8 | key);
  }
  if (key >= 'a' && key <= 'z' && alt) return vga::AltLetterKey(static_cast<char>(key));
  if (key >= 'A' && key <= 'Z' && alt) return vga::AltLetterKey(static_cast<char>(key));
  // Alt-1..Alt-9 give 78h..80h in the high byte; 0 comes after 9 on the keyboard, hence 81h.
  if (key >= '0' && key <= '9' && alt) return static_cast<uint16_t>((key == '0' ? 0x81 : 0x77 + (key - '0')) << 8);
  if (key < 0x20) return std::nullopt;
  const int code = vga::UnicodeToCp866(static_cast<char32_t>(key));
  if (code < 0 || code == 0x7F) return std::nullopt;
  if (code < 0x80) return vga::CharKey(static_cast<uint8_t>(code));
  return static_cast<uint16_t>(code);  // a Cyrillic letter: no scan code is known here
}

}  // namespace host

namespace host {

std::vector<MouseStep> MouseSteps(uint32_t bstate, uint8_t held) {
  std::vector<MouseStep> steps;
  uint8_t b = held;
  struct Button {
    mmask_t Pressed, Released, Clicked, Double, Triple;
    uint8_t Bit;
  };
  const Button buttons[] = {
      {BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, BUTTON1_DOUBLE_CLICKED, BUTTON1_TRIPLE_CLICKED, 1},
      {BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, BUTTON3_DOUBLE_CLICKED, BUTTON3_TRIPLE_CLICKED, 2},
  };
  for (const Button& k : buttons) {
    // b carries the first button's result into the second's turn: with the left held (1), a right
    // press gives 3, not 2.
    const auto down = static_cast<uint8_t>(b | k.Bit), up = static_cast<uint8_t>(b & ~k.Bit);
    int clicks = (bstate & k.Clicked) ? 1 : (bstate & k.Double) ? 2 : (bstate & k.Triple) ? 3 : 0;
    // A press and a release in one report are a click too.
    if ((bstate & k.Pressed) && (bstate & k.Released)) clicks = std::max(clicks, 1);
    if (clicks > 0) {
      // A button already down is let go first, or the click's press would change nothing: held 1
      // and a double click give 0, 1, 0, 1, 0.
      if (b & k.Bit) steps.push_back({up, 0});
      for (int i = 0; i < clicks; ++i) {
        steps.push_back({down, 0});
        steps.push_back({up, 0});
      }
      b = up;
    } else if (bstate & k.Pressed) {
      b = down;
      steps.push_back({b, 0});
    } else if (bstate & k.Released) {
      b = up;
      steps.push_back({b, 0});
    }
  }
  // The wheel comes last, so its step carries the buttons as this report leaves them.
  if (bstate & BUTTON4_PRESSED) steps.push_back({b, -1});
#if NCURSES_MOUSE_VERSION > 1
  if (bstate & BUTTON5_PRESSED) steps.push_back({b, 1});
#endif
  // Nothing pressed or released: the mouse moved.
  if (steps.empty()) steps.push_back({b, 0});
  return steps;
}

}  // namespace host
