// SINPICT - a picture with sine displacements.
//
// Three soft words are drawn once into a 64 KB picture of 128 rows of 512
// bytes and shown wobbling: every screen row is shifted sideways and every
// screen column up and down by a sine table, both waves travel, and the
// picture scrolls upward through the screen.  A 16-bit index wraps at both
// ends of the picture, so it tiles with no bounds tests.
//
// Try:
//   1. `25 * Sin` -> `60 * Sin`: the letters wobble far and tear.
//   2. `Pass < 5` -> `Pass < 1`: one blur pass, the letters' edges turn hard.
//   3. `p > 16` -> `p > 40`: only the brightest cores are drawn, the words
//      fall apart into spots.
//   4. `(T2 + 3)` -> `(T2 + 1)`: the picture stands still, only the wobble
//      runs.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "DEMOVGA.h"

namespace {

// Byte 512 r + c is row r, column c; brightness 90 in the letters before
// the blur, 0 around them.
uint8_t* Picture = nullptr;

void MakePalette() {
  // Steps that turn at 62 and 2 and shrink at every turn: blue by 1.3,
  // green and red by 1.1.
  Real48 R = 2.0L;
  Real48 G = 2.0L;
  Real48 B = 2.0L;
  Real48 StepR = 3.1L;
  Real48 StepG = 2.8L;
  Real48 StepB = 0.8L;
  for (int i = 0; i <= 250; ++i) {
    R = R + StepR;
    G = G + StepG;
    B = B + StepB;
    // Entry 19 gets red 64, which the DAC shows as 0.
    SetPal(i, Round(R), Round(G), Round(B));
    if (R >= 62 || G >= 62 || B >= 62 || R <= 2 || G <= 2 || B <= 2) {
      StepB = -StepB / 1.3L;
      StepG = -StepG / 1.1L;
      StepR = -StepR / 1.1L;
    }
  }
}

void MakePicture() {
  Picture = static_cast<uint8_t*>(GetMem(65536));
  std::memset(Picture, 0, 65536);
  const uint8_t* Font = GetRomFont(6);

  // Every font pixel becomes a block 4 bytes wide and 2 rows tall, glyph
  // rows lie 3 picture rows apart, and each character stands 32 bytes to
  // the right of and 5 rows below the one before: a diagonal staircase,
  // 40 rows below the word's row, its first character already one step
  // down it.  Bit l is drawn 4 l bytes left of the glyph's right edge.
  const auto DrawWord = [Font](std::string_view S, int16_t Column,
                               int16_t Row) {
    for (int m = 0; m < static_cast<int>(S.size()); ++m) {
      const uint8_t* Glyph = Font + 16 * static_cast<uint8_t>(S[m]);
      for (int k = 0; k < 16; ++k) {
        for (int l = 0; l < 8; ++l) {
          if (!(Glyph[k] >> l & 1)) continue;
          const int GlyphRow = Row + 40 + 5 * (m + 1) + 3 * k;
          const int GlyphRight = Column + 32 * (m + 1);
          const uint16_t e =
              static_cast<uint16_t>(512 * GlyphRow + GlyphRight);
          for (const uint16_t d : {0, 1, 2, 3, 512, 513, 514, 515})
            Picture[static_cast<uint16_t>(e - 4 * l + d)] = 90;
        }
      }
    }
  };
  DrawWord("Varkel", 10, 10);
  const std::string_view Name = "ZyvaTrove";
  DrawWord(Name.substr(0, 4), 50, 50);
  DrawWord(Name.substr(4, 5), 70, 90);

  // Five passes in place, each averaging the four neighbours above, below,
  // right and two to the left (the byte itself does not count); the bytes
  // at e - 512 and e - 2 already hold this pass's values.
  for (int Pass = 0; Pass < 5; ++Pass) {
    for (uint32_t n = 0; n < 65536; ++n) {
      const uint16_t e = static_cast<uint16_t>(n);
      const uint16_t Sum = static_cast<uint16_t>(
          Picture[static_cast<uint16_t>(e + 512)] +
          Picture[static_cast<uint16_t>(e - 512)] +
          Picture[static_cast<uint16_t>(e + 1)] +
          Picture[static_cast<uint16_t>(e - 2)]);
      Picture[e] = static_cast<uint8_t>(Sum / 4);
    }
  }
}

// One frame, from the picture through the two shifts of the sine table.
void DrawFrame(const int16_t* ShiftTab, uint8_t T1, uint8_t T2) {
  // Side, the row's entry, shifts the whole row sideways; Up, the
  // column's, indexed by y + T2 + 320 - j (which falls as j grows),
  // moves each sample by whole picture rows; T2 - T1 scrolls the picture
  // 2 rows a frame.  Row 200 lies in the spare bytes below the screen.
  for (int y = 0; y <= 200; ++y) {
    const int Side = ShiftTab[static_cast<uint8_t>(y + T2)];
    for (int j = 0; j < 320; ++j) {
      const int Up = ShiftTab[static_cast<uint8_t>(y + T2 + 320 - j)];
      const uint16_t idx =
          static_cast<uint16_t>(512 * (y + T2 - T1 - Up) + j - Side);
      const uint8_t p = Picture[idx];
      // Sample j lands one byte left of column j, so a row's first
      // sample goes to the last pixel of the row above; the first one of
      // row 0 would fall before the screen and is not drawn.  The blur's
      // faint fringe, 16 and below, stays transparent; the colour runs
      // down the screen's rows and on with the frames.
      const int Target = 320 * y + j - 1;
      if (p > 16 && Target >= 0)
        Virt[Target] = static_cast<uint8_t>(p - y + T1);
    }
  }
}

void RunSinPict() {
  // Set up.
  InitVGA();
  MakePalette();
  MakePicture();

  // One sine period, 10 -+ 25.
  int16_t ShiftTab[256];
  for (int i = 0; i < 256; ++i)
    ShiftTab[i] = static_cast<int16_t>(
        Round(25 * Sin(2 * i * Pi / 256)) + 10);

  uint8_t T1 = 0;
  uint8_t T2 = 0;

  // Each frame.
  do {
    ClearVirtual();
    DrawFrame(ShiftTab, T1, T2);
    Flip();
    T1 = static_cast<uint8_t>(T1 + 1);
    T2 = static_cast<uint8_t>(T2 + 3);
  } while (!KeyPressed());

  // Leave.  CloseVGA releases the picture with every other block.
  ReadKey();
  CloseVGA();
  Picture = nullptr;
}

}  // namespace

void UnitSINPICT() {
  RegisterEffect("SINPICT", RunSinPict, 2,
                 "Картинка с синусоидальгыми смещениями"_866);
}
