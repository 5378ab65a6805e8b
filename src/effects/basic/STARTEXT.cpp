// STARTEXT - a text crawl up a tilted plane.
//
// The text is drawn flat, with the 8x16 ROM font, into a buffer that scrolls
// up one row a frame.  Rows 0..99 of that buffer are drawn into the lower
// half of the screen as a trapezoid: each row is stretched to its own width,
// narrow and dark at the top, wide and bright at the bottom.  All the
// perspective is worked out once, into one record of source columns per
// row, so a frame is only table reads, byte tests and byte stores.
//
// Try:
//   1. `220.0L` -> `110.0L`: the rows sample only the first 110 columns, the
//      text is twice as wide and cut off at the right.
//   2. `a = 105` -> `a = 155` and `b = 210` -> `b = 160`: the far edge
//      shrinks to a few pixels, the plane runs off to a point.
//   3. `SetPal(i, Round(Red), 0, 0)` ->
//      `SetPal(i, 0, Round(Red), Round(Red))`: the same fade into the
//      distance, in cyan.
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

constexpr uint32_t TextBufSize = 65500;
// 320 bytes a row; a byte that is not 0 is a lit text pixel.
uint8_t* TextBuf = nullptr;

// One row of the trapezoid: where it starts on the screen and, for each of
// its samples, the text buffer column that the sample shows.
struct TRowSpan {
  int16_t SpanLeft;
  int16_t SpanCount;
  int16_t SpanSrcX[320];
};
static_assert(sizeof(TRowSpan) == 644);

// Element i - 1 is row i.
TRowSpan* RowSpans[100] = {};

// An extra shift to the right for each row, element i - 1 for row i.
constexpr int16_t RowShift[100] = {
    1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 0, 1, 1,
    1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1,
    0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
    0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Nine lines of text and five blank ones, then from the top again.
constexpr const char* ScrollLines[14] = {
    "Hello everybody!",
    "It is just a simple StarWar",
    "text scroller.",
    " Do you like it?",
    "Make you contribution to",
    "the Zyva Trove by Varkel",
    "All people see you",
    "algorithms and original",
    "ideas!",
    "", "", "", "", "",
};

// Row i spans columns a..b, two wider than the row above; whatever its
// width, its samples run from source column 0 to source column 220.
void MakeRowSpans() {
  for (TRowSpan*& Row : RowSpans)
    Row = static_cast<TRowSpan*>(GetMem(sizeof(TRowSpan)));
  int16_t a = 105;
  int16_t b = 210;
  for (TRowSpan* Row : RowSpans) {
    const Extended Step = 220.0L / Extended(b - a);
    Row->SpanLeft = a;
    Extended SrcX = 0;
    for (int16_t n = 1; n <= b - a + 1; ++n) {
      Row->SpanSrcX[n - 1] = static_cast<int16_t>(Round(SrcX));
      SrcX += Step;
    }
    Row->SpanCount = static_cast<int16_t>(b - a + 1);
    --a;
    ++b;
  }
}

// Draws a line at full size into rows 130..145 of the text buffer, below
// what the trapezoid samples, so it scrolls into view.
void DrawTextLine(const char* Text) {
  const uint8_t* Font = GetRomFont(6);
  for (uint16_t p = 0; Text[p] != 0; ++p) {
    const uint8_t* Glyph = Font + 16 * static_cast<uint8_t>(Text[p]);
    for (uint16_t j = 0; j < 16; ++j) {
      for (uint16_t l = 0; l < 8; ++l) {
        // Bit 0 is the rightmost pixel, column 8p + 8.
        if (Glyph[j] & (1 << l))
          TextBuf[41600 + 320 * j + 8 * p + 8 - l] = 50;
      }
    }
  }
}

// Buffer row i - 1 goes to screen row 100 + i: a sample whose source pixel
// is lit is set to i, so the far rows are the dark ones.  Row 100 lands on
// screen row 200, in the spare bytes below the picture, and is never shown.
void RenderPerspective() {
  for (uint16_t i = 1; i <= 100; ++i) {
    const TRowSpan* Row = RowSpans[i - 1];
    const uint8_t* Src = TextBuf + 320 * (i - 1);
    uint8_t* Dst = Virt + 320 * (100 + i) + Row->SpanLeft + RowShift[i - 1];
    for (int16_t n = 1; n <= Row->SpanCount; ++n) {
      if (Src[Row->SpanSrcX[n - 1]] != 0) Dst[n] = static_cast<uint8_t>(i);
    }
  }
}

void RunStarText() {
  // Set up.
  InitVGA();

  // A red ramp by repeated addition of 0.6; no sum lies near a half.
  Real48 Red = 0;
  for (int i = 1; i <= 100; ++i) {
    SetPal(i, Round(Red), 0, 0);
    Red = Red + 0.6L;
  }

  TextBuf = static_cast<uint8_t*>(GetMem(TextBufSize));
  std::memset(TextBuf, 0, TextBufSize);
  MakeRowSpans();

  uint16_t f = 0;
  uint16_t k = 1;

  // Each frame.
  do {
    ClearVirtual();
    RenderPerspective();
    Flip();
    // Everything moves up one row; bytes from 65,000 on stay 0.
    std::memmove(TextBuf, TextBuf + 320, 65000);
    // A new line every 16 rows of scroll, the first one in frame 16.
    ++f;
    if (f == 16) {
      DrawTextLine(ScrollLines[k - 1]);
      ++k;
      if (k > 14) k = 1;
      f = 0;
    }
    Delay(5);
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  for (int i = 99; i >= 0; --i) {
    FreeMem(RowSpans[i], sizeof(TRowSpan));
    RowSpans[i] = nullptr;
  }
  FreeMem(TextBuf, TextBufSize);
  TextBuf = nullptr;
  CloseVGA();
}

}  // namespace

void UnitSTARTEXT() {
  RegisterEffect("STARTEXT", RunStarText, 1,
                 "Бегущая строка , как в звездных войнах"_866);
}
