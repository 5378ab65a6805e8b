// PLASINTR - interference of plasma maps.
//
// Two static 256 x 256 plasma maps slide over each other diagonally.  Where
// the first rises more than 10 above the second, a shaded sample of the
// second shows in olive greys; elsewhere a smoothed sample of the first, in
// greens and cyans.  Only every other column is sampled: an in-place blur of
// the whole screen fills the gaps and lets the edges trail as the maps move.
#include <cmath>
#include <cstdint>

#include "vga/DEMOVGA.h"

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;

// 256 x 256, element (r, c) at 256 * r + c.  Indices are 16-bit, so the maps
// tile by themselves: a step of 255 is one row down and one column back.
uint8_t* MapA = nullptr;
uint8_t* MapB = nullptr;
// Half a sine period, squared: 10 at both ends, 63 in the middle.
uint8_t* SinTab = nullptr;

void MakePlasmaMap(uint8_t* Map, uint8_t A, uint8_t B) {
  const uint8_t* S = SinTab;
  for (int r = 0; r < 256; ++r) {
    uint8_t k1 = S[static_cast<uint8_t>(A - r)];
    uint8_t k2 = S[static_cast<uint8_t>(B + 2 * r)];
    for (int c = 0; c < 256; ++c) {
      Map[256 * r + c] = S[static_cast<uint8_t>(S[k1] + S[k2] - k1 + k2)];
      k1 = static_cast<uint8_t>(k1 - 2);
      k2 = static_cast<uint8_t>(k2 - 1);
    }
  }
}

void SmoothScreen() {
  // One linear run of bytes, in place: the left and upper neighbours already
  // hold their new values, and the left one is carried in a register.
  uint8_t* V = Virt;
  uint16_t Left = V[319];
  for (uint32_t p = 320; p < 320 + 63360; ++p) {
    const uint16_t Others = static_cast<uint16_t>(V[p + 1] + V[p - 320] + V[p + 320]);
    Left = static_cast<uint16_t>((Others + Left) / 4);
    V[p] = static_cast<uint8_t>(Left);
  }
}

void RunPlasIntr() {
  InitVGA();
  MapA = static_cast<uint8_t*>(GetMem(65536));
  MapB = static_cast<uint8_t*>(GetMem(65536));
  SinTab = static_cast<uint8_t*>(GetMem(256));

  for (int i = 1; i <= 63; ++i) SetPal(i, 0, i, i / 2 + 10);
  for (int i = 64; i <= 73; ++i) SetPal(i, 60, 60, 60);
  // Entry 73 is written again here.  Blue goes out as 65..92 and the DAC
  // keeps its low 6 bits, so blue lags red and green: olive greys.
  for (int j = 73; j <= 127; ++j) SetPal(j, 128 - j, 128 - j, 128 - j / 2);

  for (int i = 0; i < 256; ++i) {
    const long double s = std::sin(Pi * i / 256);
    SinTab[i] = static_cast<uint8_t>(Round(53 * (s * s)) + 10);
  }
  MakePlasmaMap(MapA, 100, 160);
  MakePlasmaMap(MapB, 1, 1);

  // Local copies: a store through Out could otherwise be taken to change the
  // module's pointers, and every sample would reload them.
  const uint8_t* A = MapA;
  const uint8_t* B = MapB;
  uint16_t OffsetA = 0;
  uint16_t OffsetB = 0;
  do {
    // Row 200 lands in the spare bytes below the picture and is never shown.
    for (int j = 0; j <= 200; ++j) {
      uint8_t* Out = Virt + 320 * j + 5;
      for (int k = 0; k <= 155; ++k) {
        const uint16_t d = static_cast<uint16_t>(256 * j + k);
        const uint16_t dA = static_cast<uint16_t>(d + OffsetA);
        const uint16_t dB = static_cast<uint16_t>(d + OffsetB);
        // Both samples are formed and one is picked, so that the comparison,
        // which follows the maps rather than any pattern, costs no jump.
        const int Shaded =
            (B[dB] + 2 * B[static_cast<uint16_t>(dB - 255)] + B[static_cast<uint16_t>(dB + 255)]) /
                4 +
            66;
        const int Smooth =
            (A[static_cast<uint16_t>(dA - 1)] + A[static_cast<uint16_t>(dA + 1)] +
             A[static_cast<uint16_t>(dA - 255)] + A[static_cast<uint16_t>(dA + 255)]) /
            4;
        Out[2 * k] = static_cast<uint8_t>(A[dA] > B[dB] + 10 ? Shaded : Smooth);
      }
    }
    // One row and two columns a frame, the maps in opposite directions.
    OffsetA = static_cast<uint16_t>(OffsetA + 258);
    OffsetB = static_cast<uint16_t>(OffsetB - 258);
    SmoothScreen();
    Flip();
  } while (!KeyPressed());

  ReadKey();
  FreeMem(SinTab, 256);
  FreeMem(MapB, 65536);
  FreeMem(MapA, 65536);
  SinTab = MapA = MapB = nullptr;
  CloseVGA();
}

}  // namespace

void UnitPLASINTR() {
  RegisterEffect("PLASINTR", RunPlasIntr, 4, "Интерференция плазменных карт"_866);
}
