// BIOS keystroke codes: scan code in the high byte, character code in the low
// byte (0 for an extended key).  The framework's kbXXX constants are these.
#pragma once

#include <cstdint>

namespace vga {

enum BiosKey : uint16_t {
  kbEsc = 0x011B,
  kbEnter = 0x1C0D,
  kbTab = 0x0F09,
  kbShiftTab = 0x0F00,
  kbBack = 0x0E08,
  kbSpace = 0x3920,
  kbUp = 0x4800,
  kbDown = 0x5000,
  kbLeft = 0x4B00,
  kbRight = 0x4D00,
  kbHome = 0x4700,
  kbEnd = 0x4F00,
  kbPgUp = 0x4900,
  kbPgDn = 0x5100,
  kbIns = 0x5200,
  kbDel = 0x5300,
  kbF1 = 0x3B00,
  kbF2 = 0x3C00,
  kbF3 = 0x3D00,
  kbF4 = 0x3E00,
  kbF5 = 0x3F00,
  kbF6 = 0x4000,
  kbF7 = 0x4100,
  kbF8 = 0x4200,
  kbF9 = 0x4300,
  kbF10 = 0x4400,
  kbF11 = 0x8500,
  kbF12 = 0x8600,
  kbAltX = 0x2D00,
};

// Alt + letter: character code 0 and the letter key's scan code.
uint16_t AltLetterKey(char letter);
// The scan code of a letter key (A..Z), 0 for anything else.
uint8_t LetterScanCode(char letter);
// The keystroke a plain character makes on a US keyboard (scan code and
// character), as the BIOS reports it.
uint16_t CharKey(uint8_t ch);

}  // namespace vga
