// Keys of the terminal, as the BIOS reports them: curses key codes,
// characters, and Alt as Esc before the key.
#include <gtest/gtest.h>

#include <curses.h>

#include "host/terminal/TerminalKeys.h"
#include "vga/Keys.h"

namespace {

// Runs a table of keys through TerminalKeyCode and compares each 16-bit code, scan code in the
// high byte and character in the low one. A key that has no code must come back empty.
TEST(TerminalKeys, FunctionKeysCharactersAndAlt) {
  struct Case {
    // Function tells how Key is read: a curses key code when true, a character when false.
    int Key;
    bool Function, Alt;
    uint16_t Want;
  };
  // 'a' is 0x1E61, scan code 1Eh and character 61h; character 1 keeps that scan code. The Cyrillic
  // letter has scan code 0 and its CP866 code, A6h.
  const Case cases[] = {
      {KEY_UP, true, false, vga::kbUp},
      {KEY_NPAGE, true, false, vga::kbPgDn},
      {KEY_BTAB, true, false, vga::kbShiftTab},
      {KEY_BACKSPACE, true, false, vga::kbBack},
      {KEY_F(1), true, false, vga::kbF1},
      {KEY_F(2), true, false, vga::kbF2},
      {KEY_F(11), true, false, vga::kbF11},
      {KEY_F(12), true, false, vga::kbF12},
      {KEY_F(13), true, false, 0x5400},
      {KEY_F(1), true, true, 0x6800},
      {27, false, false, vga::kbEsc},
      {'\r', false, false, vga::kbEnter},
      {'\t', false, false, vga::kbTab},
      {127, false, false, vga::kbBack},
      {'x', false, true, vga::kbAltX},
      {'X', false, true, vga::kbAltX},
      {'2', false, true, 0x7900},
      {'a', false, false, 0x1E61},
      {' ', false, false, vga::kbSpace},
      {1, false, false, 0x1E01},
      {U'ж', false, false, 0x00A6},
  };
  for (const Case& c : cases) {
    const auto got = host::TerminalKeyCode(c.Key, c.Function, c.Alt);
    // Stops before an empty result is dereferenced.
    ASSERT_TRUE(got.has_value()) << "key " << c.Key;
    EXPECT_EQ(*got, c.Want) << std::hex << "key " << c.Key;
  }
  EXPECT_FALSE(host::TerminalKeyCode(KEY_MOUSE, true, false));
  EXPECT_FALSE(host::TerminalKeyCode(U'€', false, false));
}

}  // namespace
