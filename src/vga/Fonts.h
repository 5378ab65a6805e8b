// The adapter's fonts, embedded from console-data PSF files at build time.
//
// ROM fonts (BIOS service 1130h) hold code page 437 glyphs as the VGA BIOS
// did: number 6 is the 8 x 16 set of 256 characters, number 3 the 8 x 8 set
// of characters 0..127.  The text screen itself shows code page 866, as DOS
// did once a Cyrillic font was loaded: TextFont is that 8 x 16 set.
#pragma once

#include <cstdint>

#include "vga/Machine.h"

namespace vga {

// RomFont(number): Machine.h.
// The CP866 8 x 16 text-mode font, 256 characters of 16 rows.
const uint8_t* TextFont();

}  // namespace vga
