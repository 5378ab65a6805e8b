/*
 * Builds BIOS keystroke codes by placing a key's scan code, looked up by letter or digit, above
 * the character byte.
 */
#include "vga/Keys.h"

#include <cctype>

namespace vga {
namespace {

// Scan codes of A..Z on the PC keyboard.
constexpr uint8_t LetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                     0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Scan codes of the digit row 1..9, 0.
constexpr uint8_t DigitScans[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

}  // namespace

uint8_t LetterScanCode(char letter) {
  // The cast matters: toupper is undefined for a negative char other than EOF.
  const int c = std::toupper(static_cast<unsigned char>(letter));
  return (c >= 'A' && c <= 'Z') ? LetterScans[c - 'A'] : 0;
}

uint16_t AltLetterKey(char letter) { return static_cast<uint16_t>(LetterScanCode(letter) << 8); }

// The scan code ignores case but the character keeps it: 'a' gives 0x1E61, 'A' 0x1E41. A character
// without a branch keeps scan code 0, so '!' gives 0x0021.
uint16_t CharKey(uint8_t ch) {
  uint8_t scan = 0;
  if (ch == ' ') scan = 0x39;
  else if (ch == '\r') scan = 0x1C;
  else if (ch == '\t') scan = 0x0F;
  else if (ch == 8) scan = 0x0E;
  else if (ch == 27) scan = 0x01;
  else if (ch >= '0' && ch <= '9') scan = DigitScans[ch - '0'];
  else if (std::isalpha(ch)) scan = LetterScanCode(static_cast<char>(ch));
  return static_cast<uint16_t>(scan << 8 | ch);
}

}  // namespace vga
