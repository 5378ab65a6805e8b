/*
 * Hands out pointers straight into constant glyph tables, copying nothing; a caller of RomFont
 * must expect nullptr for a number other than 3 or 6.
 */
#include "vga/Fonts.h"

extern const unsigned char Font_default8x16[];
extern const unsigned char Font_iso01a_8x8[];
extern const unsigned char Font_alt_8x16[];

namespace vga {

const uint8_t* RomFont(uint8_t number) {
  switch (number) {
    case 3:
      return Font_iso01a_8x8;  // 8 x 8, characters 0..127 used
    case 6:
      return Font_default8x16;  // 8 x 16, 256 characters
    default:
      return nullptr;
  }
}

const uint8_t* TextFont() { return Font_alt_8x16; }

}  // namespace vga
