// SINLETER - a sine scroller.
//
// A line of 8 x 8 ROM-font text scrolls to the left, every font row moved
// up and down by its own copy of one sine wave along the screen, with an
// amplitude that grows from the top font row to the bottom one.  Where the
// wave is positive the letters stand up to twice their height, where it
// crosses zero they shrink to a line, and below zero they stand on their
// heads.
//
// Try:
//   1. `(12 + 2 * k)` -> `(2 * k - 8)`: the amplitudes run from -8 to 6, so
//      the line barely waves and its letters are squeezed flat.
//   2. `j * Pi / 110` -> `j * Pi / 40`: a short wave, the text wriggles.
//   3. `ScrollX - 2` -> `ScrollX - 6`: the text runs three times as fast.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "DEMOVGA.h"

namespace {

constexpr std::string_view ScrollText =
    "This is example of Sinus Scroller by Varkel 1997";

// Where the first character stands.  It is set when the program starts
// and only ever moved by the effect: a second run goes on scrolling from
// where the first one was left.
int16_t ScrollX = 310;

// Screen rows of the wave for font rows 0..7, each a block of 338 rows for
// the columns -8..329: column j at element j + 8.
constexpr uint32_t WaveSize = 676;
int16_t* WaveTab[8] = {};

const uint8_t* Font = nullptr;

// Bit b of font row k (least significant first) belongs in column
// X + 7 - b, so the glyph is not mirrored; but its wave is read at column
// X + 1 + b, as if it were.  Each bit is two pixels, rows y and y + 1; a
// column past 319 lies beyond the end of its pixel row, at the left edge
// of the next one.  The drawing stops at its first return, even inside a
// character.
void DrawScroller(int16_t X) {
  if (ScrollText.empty()) return;
  for (const char Ch : ScrollText) {
    // A character that starts left of the screen is not drawn at all.
    if (X < 0) {
      X = static_cast<int16_t>(X + 9);
      continue;
    }
    const uint8_t* Glyph = Font + 8 * static_cast<uint8_t>(Ch);
    for (int k = 0; k < 8; ++k) {
      for (int b = 0; b < 8; ++b) {
        const int WaveColumn = X + 1 + b;
        if (Glyph[k] >> b & 1) {
          const int16_t y = WaveTab[k][WaveColumn + 8];
          const int Column = X + 7 - b;
          Virt[static_cast<uint16_t>(320 * y + Column)] = 15;
          Virt[static_cast<uint16_t>(320 * (y + 1) + Column)] = 15;
        }
        if (WaveColumn >= 320) return;
      }
    }
    X = static_cast<int16_t>(X + 9);
    if (X >= 320) return;
  }
}

void RunSinScroller() {
  // Set up.
  InitVGA();
  for (int k = 0; k < 8; ++k)
    WaveTab[k] = static_cast<int16_t*>(GetMem(WaveSize));
  Font = GetRomFont(3);

  // One period every 220 columns, amplitude 12 for the top font row and
  // 2 more for each row below, all centred on screen row 30.
  for (int k = 0; k < 8; ++k)
    for (int j = -8; j <= 329; ++j)
      WaveTab[k][j + 8] = static_cast<int16_t>(
          Round(Sin(j * Pi / 110) * (12 + 2 * k)) + 30);

  const int16_t L = static_cast<int16_t>(ScrollText.size());

  // Each frame.
  do {
    ClearVirtual();
    DrawScroller(ScrollX);
    Flip();
    Delay(15);
    ScrollX = static_cast<int16_t>(ScrollX - 2);
    if (ScrollX < -9 * L) ScrollX = 310;
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  for (int k = 7; k >= 0; --k) {
    FreeMem(WaveTab[k], WaveSize);
    WaveTab[k] = nullptr;
  }
  CloseVGA();
}

}  // namespace

void UnitSINLETER() {
  // The program starts: the text waits at the right edge.
  ScrollX = 310;
  RegisterEffect("SINLETER", RunSinScroller, 2,
                 "Синусоидальная бегущая строка"_866);
}
