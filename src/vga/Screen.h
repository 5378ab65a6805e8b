// What the adapter shows at a moment, as one value: the mode, display
// memory, the DAC, the text cells, the cursor and the mouse pointer.
//
// The machine makes it (TakeScreen) and every consumer of a picture reads
// it: the hosts draw from it, screenshots and recordings are made of it,
// headless rendering returns it, live editing hands it from the learner's
// process to the program's.  So no host needs to know which mode shows
// what: the mode's picture is Graphics() and the parts it names.
//
// It holds plain bytes only (no pointers), so it can be copied, compared and
// kept in memory shared between processes.
#pragma once

#include <array>
#include <cstdint>

#include "vga/Adapter.h"

namespace vga {

// The mouse driver's text pointer: an inverted cell while shown.
struct PointerCell {
  bool Shown = false;
  int X = 0, Y = 0;
};

constexpr uint8_t GraphicsMode = 0x13;
constexpr int PictureW = 320, PictureH = 200;
constexpr int PictureBytes = PictureW * PictureH;

struct Screen {
  uint8_t Mode = 3;
  // Mode 13h's picture, the first PictureBytes of display memory: pixel
  // (x, y) is byte 320*y + x.
  std::array<uint8_t, PictureBytes> Pixels{};
  DacTable Dac{};
  std::array<TextCell, TextCols * TextRows> Text{};
  CursorState Cursor;
  PointerCell Pointer;

  bool Graphics() const { return Mode == GraphicsMode; }
};

// The adapter's present picture into s (filled in place: a Screen is large).
void TakeScreen(Screen& s);

// True when a and b look the same: the same mode, and the same parts that
// the mode shows (mode 13h: the pixels and the DAC; text: the
// cells, the cursor, the pointer and the sixteen text colours).
bool SamePicture(const Screen& a, const Screen& b);

// True while the adapter is in mode 13h: an effect runs.
inline bool InGraphicsMode() { return VideoMode() == GraphicsMode; }

}  // namespace vga
