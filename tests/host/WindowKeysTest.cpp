// Keys of the window, as the BIOS reports them: SDL key symbols and
// modifiers, and text with the physical key's scan code.
#include <gtest/gtest.h>

#include "host/sdl/WindowKeys.h"
#include "vga/Keys.h"

namespace {

// A key press takes one of two routes to its BIOS code. WindowKeyCode answers from symbol and
// modifiers for keys that type nothing and for Ctrl or Alt combinations; for a plain character it
// returns empty, and TextKeyCode makes the code from the text and the key's scan code.
TEST(WindowKeys, KeysWithoutCharactersAndCombinations) {
  struct Case {
    SDL_Keycode Sym;
    uint16_t Mod;
    uint16_t Want;
  };
  // Modifiers change the whole code, not just a flag: F1 is 0x5400 with Shift and 0x5E00 with
  // Ctrl. Alt with a letter leaves the low byte zero, while Ctrl+C is 0x2E03, scan code 2Eh and
  // control character 3.
  const Case cases[] = {
      {SDLK_ESCAPE, 0, vga::kbEsc},
      {SDLK_RETURN, 0, vga::kbEnter},
      {SDLK_KP_ENTER, 0, vga::kbEnter},
      {SDLK_TAB, 0, vga::kbTab},
      {SDLK_TAB, KMOD_LSHIFT, vga::kbShiftTab},
      {SDLK_BACKSPACE, 0, vga::kbBack},
      {SDLK_UP, 0, vga::kbUp},
      {SDLK_DOWN, 0, vga::kbDown},
      {SDLK_LEFT, 0, vga::kbLeft},
      {SDLK_RIGHT, 0, vga::kbRight},
      {SDLK_HOME, 0, vga::kbHome},
      {SDLK_END, 0, vga::kbEnd},
      {SDLK_PAGEUP, 0, vga::kbPgUp},
      {SDLK_PAGEDOWN, 0, vga::kbPgDn},
      {SDLK_F1, 0, vga::kbF1},
      {SDLK_F2, 0, vga::kbF2},
      {SDLK_F10, 0, vga::kbF10},
      {SDLK_F12, 0, vga::kbF12},
      {SDLK_F1, KMOD_LSHIFT, 0x5400},
      {SDLK_F1, KMOD_LCTRL, 0x5E00},
      {SDLK_F10, KMOD_LALT, 0x7100},
      {SDLK_x, KMOD_LALT, vga::kbAltX},
      {SDLK_a, KMOD_RALT, 0x1E00},
      {SDLK_1, KMOD_LALT, 0x7800},
      {SDLK_0, KMOD_LALT, 0x8100},
      {SDLK_c, KMOD_LCTRL, 0x2E03},
  };
  for (const Case& c : cases) {
    const auto got = host::WindowKeyCode(c.Sym, c.Mod);
    ASSERT_TRUE(got.has_value()) << "key " << c.Sym << " mod " << c.Mod;
    EXPECT_EQ(*got, c.Want) << std::hex << "key " << c.Sym << " mod " << c.Mod;
  }
}

// Shift does not make a letter a combination, so it still comes as text. Shift pressed alone has
// no code either.
TEST(WindowKeys, CharacterKeysWaitForTheirText) {
  EXPECT_FALSE(host::WindowKeyCode(SDLK_a, 0));
  EXPECT_FALSE(host::WindowKeyCode(SDLK_a, KMOD_LSHIFT));
  EXPECT_FALSE(host::WindowKeyCode(SDLK_SPACE, 0));
  EXPECT_FALSE(host::WindowKeyCode(SDLK_LSHIFT, KMOD_LSHIFT));
}

TEST(WindowKeys, TextBecomesCharacterAndScanCode) {
  EXPECT_EQ(host::TextKeyCode(U'a', 0x1E), 0x1E61);
  EXPECT_EQ(host::TextKeyCode(U'X', 0x2D), 0x2D58);
  EXPECT_EQ(host::TextKeyCode(U' ', 0x39), vga::kbSpace);
  // The scan code is the high byte and the character the low one: 08h and '7' (37h) give 0x0837.
  EXPECT_EQ(host::TextKeyCode(U'7', 0x08), 0x0837);
  EXPECT_EQ(host::TextKeyCode(U',', 0x33), 0x332C);  // punctuation takes the key's scan code
  EXPECT_EQ(host::TextKeyCode(U'ф', 0x1E), 0x1EE4);  // Cyrillic: CP866 code, the physical key
  EXPECT_FALSE(host::TextKeyCode(U'€', 0x12));       // not in CP866
  // PcScanCode turns SDL's physical key number into the scan code that TextKeyCode takes, 2Dh for
  // X as used above.
  EXPECT_EQ(host::PcScanCode(SDL_SCANCODE_X), 0x2D);
  EXPECT_EQ(host::PcScanCode(SDL_SCANCODE_COMMA), 0x33);
}

}  // namespace
