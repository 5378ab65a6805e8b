// STARTEXT - a text crawl up a tilted plane.
//
// The text is drawn flat, with the 8x16 ROM font, into a buffer that scrolls
// up one row a frame.  Rows 0..99 of that buffer are drawn into the lower
// half of the screen as a trapezoid: each row is stretched to its own width,
// narrow and dark at the top, wide and bright at the bottom.  All the
// perspective is worked out once, into one record of source columns per
// row, so a frame is only table reads, byte tests and byte stores.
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
// is lit is set to i.  Row 100 lands on screen row 200, in the spare bytes
// below the picture, and is never shown.
//
// Two shortcuts keep the same picture.  The samples of a row go to distinct
// bytes of a row that ClearVirtual has just set to 0, so storing 0 for an
// unlit sample changes nothing: storing every sample spares a jump that text
// pixels make unpredictable.  And a source row with no lit pixel in the
// columns the samples read (0..220) leaves its screen row as it is, and
// the empty top and bottom rows of the glyphs and the blank lines make many
// such rows.  The test looks at columns 0..223, eight at a time: a row lit
// only beyond 220 is drawn, as all zeros.
bool RowIsDark(const uint8_t* Src) {
  uint64_t Any = 0;
  for (uint16_t x = 0; x < 224; x += 8) {
    uint64_t Eight;
    std::memcpy(&Eight, Src + x, 8);
    Any |= Eight;
  }
  return Any == 0;
}

void RenderPerspective() {
  for (uint16_t i = 1; i <= 100; ++i) {
    const TRowSpan& Row = *RowSpans[i - 1];
    const uint8_t* Src = TextBuf + 320 * (i - 1);
    if (RowIsDark(Src)) continue;
    uint8_t* Dst = Virt + 320 * (100 + i) + Row.SpanLeft + RowShift[i - 1];
    const uint8_t Colour = static_cast<uint8_t>(i);
    // Local copies: a byte store could otherwise be taken to change the
    // record, and every sample would read it again.
    const int16_t Count = Row.SpanCount;
    const int16_t* SrcX = Row.SpanSrcX;
    // Unrolled: the loop's own count and jump cost about as much as a
    // sample.
#pragma GCC unroll 8
    for (int16_t n = 1; n <= Count; ++n) {
      Dst[n] = Src[SrcX[n - 1]] != 0 ? Colour : 0;
    }
  }
}

void RunStarText() {
  InitVGA();

  // A red ramp by repeated addition of 0.6; no sum lies near a half.
  Real48 Red = 0;
  for (int i = 1; i <= 100; ++i) {
    SetPal(i, Round(Red), 0, 0);
    Red = Red + 0.6L;
  }

  TextBuf = static_cast<uint8_t*>(GetMem(TextBufSize));
  std::memset(TextBuf, 0, TextBufSize);
  for (TRowSpan*& Row : RowSpans)
    Row = static_cast<TRowSpan*>(GetMem(sizeof(TRowSpan)));

  // Row i spans columns a..b, two wider than the row above; whatever its
  // width, its samples run from source column 0 to source column 220.
  int16_t a = 105;
  int16_t b = 210;
  for (TRowSpan* Row : RowSpans) {
    const long double Step = 220.0L / (b - a);
    Row->SpanLeft = a;
    long double SrcX = 0;
    for (int16_t n = 1; n <= b - a + 1; ++n) {
      Row->SpanSrcX[n - 1] = static_cast<int16_t>(Round(SrcX));
      SrcX += Step;
    }
    Row->SpanCount = static_cast<int16_t>(b - a + 1);
    --a;
    ++b;
  }

  uint16_t f = 0;
  uint16_t k = 1;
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
