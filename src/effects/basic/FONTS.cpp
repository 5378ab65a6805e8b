// FONTS - two ways of making big display text out of the ROM fonts.
//
// A greeting in hollow letters scrolls through a band in the middle of the
// screen: each pixel of the 8x8 font becomes a 4x3 cell whose pattern
// depends on which neighbours are set, so only the letters' outlines stay.
// Over it a second text is typed in big soft red letters: the 8x16 font at
// double size, blurred, drawn from the middle outward as each letter
// appears, and redrawn a size smaller now and then so the letters tremble.
//
// Try:
//   1. `Pass < 2` -> `Pass < 0`: no blur, the big letters come out as crisp
//      double-size blocks.
//   2. `v > 10` -> `v > 40`: the soft fringe turns transparent, thin dim
//      strokes are left.
//   3. `31 - Random(2)` -> `31 - Random(6)`: a letter drawn at 26..29 shows
//      only its outer band, so the standing text shakes and breaks up.
//   4. `SetPal(65, 63, 50, 23)` -> `SetPal(65, 0, 40, 63)`: a blue greeting.
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// A 32x32 tile per character up to "Z", byte 32 * row + column, of
// intensities 0..60; the block's 1,025th byte stays 0.
constexpr uint16_t TileSize = 1025;
uint8_t* GlyphTiles[91] = {};

// The greeting, drawn once: 2,620 bytes a row, 65 for a lit pixel.
constexpr uint32_t TextStripSize = 65500;
constexpr uint16_t StripWidth = 2620;
uint8_t* TextStrip = nullptr;

// The cell that replaces a font pixel, by its set neighbours (1 above,
// 2 right, 4 below, 8 left): three rows of four pixels, bit 3 leftmost.
// A pixel set on all four sides draws nothing.
constexpr uint8_t OutlinePatterns[16][3] = {
    {0b0110, 0b1001, 0b0110},  // none
    {0b1001, 0b1001, 0b0110},  // up
    {0b0111, 0b1000, 0b0111},  // right
    {0b1100, 0b0010, 0b0001},  // up, right
    {0b0110, 0b1001, 0b1001},  // down
    {0b1001, 0b1001, 0b1001},  // up, down
    {0b0001, 0b0110, 0b1000},  // right, down
    {0b1000, 0b1000, 0b1000},  // up, right, down
    {0b1110, 0b0001, 0b1110},  // left
    {0b0001, 0b0010, 0b1100},  // up, left
    {0b1111, 0b0000, 0b1111},  // right, left
    {0b0000, 0b0000, 0b1111},  // up, right, left
    {0b1100, 0b0010, 0b0001},  // down, left
    {0b0001, 0b0001, 0b0001},  // up, down, left
    {0b1111, 0b0000, 0b0000},  // right, down, left
    {0b0000, 0b0000, 0b0000},  // all four
};

constexpr const char* Greeting =
    "Hello everybody! Welcome to Varkel Zyva Trove. Add you code to ZT now!";

// Five lines; the third opens with the font's face symbols 1 and 2.
constexpr char TypedText[] =
    "VARKEL ZYVA\n"
    "TROVE\n"
    "\x01\x02\x01\x02 PLEASE\n"
    "CALL ME NOW \n"
    "+7-095-123456";

// The 8x16 glyph at double size in tile columns 8..23, then blurred twice
// in place: byte k becomes the mean of its four neighbours, of which the
// left and upper ones already hold this pass's values.
void MakeBigFont() {
  const uint8_t* Font = GetRomFont(6);
  for (uint16_t ch = 0; ch <= 90; ++ch) {
    uint8_t* T = GlyphTiles[ch];
    std::memset(T, 0, TileSize);
    for (uint16_t j = 0; j < 16; ++j) {
      for (uint16_t g = 0; g < 8; ++g) {
        if (Font[16 * ch + j] & (0x80 >> g)) {
          T[32 * (2 * j) + 8 + 2 * g] = 60;
          T[32 * (2 * j) + 9 + 2 * g] = 60;
          T[32 * (2 * j + 1) + 8 + 2 * g] = 60;
          T[32 * (2 * j + 1) + 9 + 2 * g] = 60;
        }
      }
    }
    for (int Pass = 0; Pass < 2; ++Pass) {
      for (uint16_t k = 64; k <= 961; ++k) {
        T[k] = static_cast<uint8_t>(
            (T[k + 1] + T[k - 1] + T[k + 32] + T[k - 32]) / 4);
      }
    }
  }
}

// One 32x24 cell per character.  Neighbours are looked for in the same
// glyph only: outside its 8x8 square nothing counts as set.
void DrawSmoothText(const char* Text) {
  const uint8_t* Font = GetRomFont(3);
  for (uint16_t p = 0; Text[p] != 0; ++p) {
    const uint8_t* Glyph = Font + 8 * static_cast<uint8_t>(Text[p]);
    auto Set = [Glyph](int Row, int Col) {
      return Row >= 0 && Row <= 7 && Col >= 0 && Col <= 7 &&
             (Glyph[Row] & (0x80 >> Col)) != 0;
    };
    for (int j0 = 0; j0 < 8; ++j0) {
      for (int gx = 0; gx < 8; ++gx) {
        if (!Set(j0, gx)) continue;
        const uint8_t Index = (Set(j0 - 1, gx) ? 1 : 0) |
                              (Set(j0, gx + 1) ? 2 : 0) |
                              (Set(j0 + 1, gx) ? 4 : 0) |
                              (Set(j0, gx - 1) ? 8 : 0);
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 4; ++c) {
            if (OutlinePatterns[Index][r] & (8 >> c))
              TextStrip[StripWidth * (3 * j0 + r) + 32 * p + 4 * gx + c] =
                  65;
          }
        }
      }
    }
  }
}

// The tile of ch unfolded to Size (15..31) into the virtual screen with its
// top-left at (x, y): only the tile's outer band, Size - 14 samples deep,
// pushed in toward the centre from all four sides, so a growing letter
// opens out from its middle.  At size 31 the whole tile shows at its natural
// size.  Samples of 10 or less are transparent.
void DrawBigChar(int16_t x, int16_t y, int16_t ch, int16_t Size) {
  const uint8_t* T = GlyphTiles[ch];
  auto Put = [x, y](int32_t Row, int32_t Col, uint8_t v) {
    if (v > 10) Virt[320 * (y + Row) + x + Col] = v;
  };
  // The letter grows from the middle: the sample a rows below and b
  // columns right of the tile's middle goes to row r - 1, column c of the
  // letter's cell, and mirrored into the other three quarters.
  for (int32_t r = 15; r <= Size; ++r) {
    for (int32_t c = 15; c <= Size; ++c) {
      const int32_t a = r + 15 - Size;
      const int32_t b = c + 15 - Size;
      const int32_t Lower = r - 1;
      const int32_t Upper = 31 - r;
      const int32_t Right = c;
      const int32_t Left = 32 - c;
      Put(Lower, Right, T[32 * (16 + a) + 16 + b]);
      Put(Lower, Left, T[32 * (16 + a) + 16 - b]);
      Put(Upper, Left, T[32 * (16 - a) + 16 - b]);
      Put(Upper, Right, T[32 * (16 - a) + 16 + b]);
    }
  }
}

// Screen column i = 1..319 of the band shows strip column StripScroll +
// i - 1 where the strip has one; column 0 is never written.
void DrawScroller(int16_t StripScroll) {
  for (int32_t Row = 0; Row <= 24; ++Row) {
    for (int32_t i = 1; i <= 319; ++i) {
      const int32_t c = StripScroll + i - 1;
      if (c >= 0 && c <= 2598)
        Virt[320 * (101 + Row) + i] = TextStrip[StripWidth * Row + c];
    }
  }
}

void RunFonts() {
  // Set up.
  InitVGA();
  // A red ramp (64 shows as 0 on the 6-bit DAC) and the greeting's orange.
  for (int i = 0; i <= 64; ++i) SetPal(i, i, 0, 0);
  SetPal(65, 63, 50, 23);

  for (uint8_t*& Tile : GlyphTiles)
    Tile = static_cast<uint8_t*>(GetMem(TileSize));
  MakeBigFont();
  TextStrip = static_cast<uint8_t*>(GetMem(TextStripSize));
  std::memset(TextStrip, 0, TextStripSize);
  DrawSmoothText(Greeting);

  int16_t StripScroll = -320;
  uint16_t k = 0;   // the letter being typed
  uint16_t s = 32;  // twice its size
  char Typed[sizeof TypedText];
  std::memcpy(Typed, TypedText, sizeof TypedText);
  const uint16_t Length = sizeof TypedText - 1;

  // Each frame.
  do {
    ClearVirtual();
    DrawScroller(StripScroll);
    ++StripScroll;
    if (StripScroll > 2500) StripScroll = -320;

    // The letters before k stand at size 30 or 31; letter k grows.
    int16_t tx = 1;
    int16_t ty = 1;
    for (uint16_t n = 0; n < k; ++n) {
      if (Typed[n] == '\n') {
        tx = -17;
        ty += 35;
      } else {
        DrawBigChar(tx, ty + 20, Typed[n], 31 - Random(2));
      }
      tx += 18;
    }
    if (Typed[k] != '\n') DrawBigChar(tx, ty + 20, Typed[k], s / 2);
    ++s;
    if (s > 62) {
      s = 32;
      ++k;
      if (k == Length) k = 0;
    }

    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  for (int ch = 90; ch >= 0; --ch) {
    FreeMem(GlyphTiles[ch], TileSize);
    GlyphTiles[ch] = nullptr;
  }
  FreeMem(TextStrip, TextStripSize);
  TextStrip = nullptr;
  CloseVGA();
}

}  // namespace

void UnitFONTS() {
  RegisterEffect("FONTS", RunFonts, 1,
                 "Использование в демке шрифтов "
                 "собственного производства"_866);
}
