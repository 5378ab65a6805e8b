// PLASINTR - interference of plasma maps.
//
// Two static 256 x 256 plasma maps slide over each other diagonally.
// Where the first rises more than 10 above the second, a shaded sample of
// the second shows in olive greys; elsewhere a smoothed sample of the
// first, in greens and cyans.  Only every other column is sampled: an
// in-place blur of the whole screen fills the gaps and lets the edges
// trail as the maps move.
//
// Try:
//   1. `MapB[dB] + 10` -> `MapB[dB] + 25`: the first map must rise further,
//      and the olive islands of the second shrink.
//   2. `OffsetA + 258` -> `OffsetA + 2`: the first map only drifts sideways.
//   3. `SmoothScreen();` -> ``: the unsampled columns keep their old values,
//      and the picture shows as dark stripes.
#include <cmath>
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// 256 x 256, element (r, c) at 256 * r + c.  Indices are 16-bit, so the
// maps tile by themselves: a step of 255 is one row down and one column
// back.
uint8_t* MapA = nullptr;
uint8_t* MapB = nullptr;
// Half a sine period, squared: 10 at both ends, 63 in the middle.
uint8_t* SinTab = nullptr;

// A byte of a map at a 16-bit index, wrapped around its 64 KB.
uint8_t At(const uint8_t* Map, int i) {
  return Map[static_cast<uint16_t>(i)];
}

void MakePalette() {
  for (int i = 1; i <= 63; ++i) SetPal(i, 0, i, i / 2 + 10);
  for (int i = 64; i <= 73; ++i) SetPal(i, 60, 60, 60);
  // Entry 73 is written again here.  Blue goes out as 65..92 and the DAC
  // keeps its low 6 bits, so blue lags red and green: olive greys.
  for (int j = 73; j <= 127; ++j) SetPal(j, 128 - j, 128 - j, 128 - j / 2);
}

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

// The odd columns 5..315 of rows 0..200; row 200 lands in the spare bytes
// below the picture and is never shown.  Screen row Row, column 2 k + 5
// shows map row Row, column k (before the maps' offsets).
void SampleMaps(uint16_t OffsetA, uint16_t OffsetB) {
  for (int Row = 0; Row <= 200; ++Row) {
    for (int k = 0; k <= 155; ++k) {
      const int d = 256 * Row + k;
      const uint16_t dA = static_cast<uint16_t>(d + OffsetA);
      const uint16_t dB = static_cast<uint16_t>(d + OffsetB);
      // Where the first map stands more than 10 above the second, the
      // second shows through: smoothed along its diagonal, the neighbour
      // a row up and a column right counting twice so that its slopes
      // catch light on one side, and moved up by 66 into the greys and
      // olives.  Elsewhere the first map shows in the green ramp, as the
      // mean of its four neighbours along the row and the diagonal.
      int v;
      if (MapA[dA] > MapB[dB] + 10)
        v = (MapB[dB] + 2 * At(MapB, dB - 255) + At(MapB, dB + 255)) / 4 + 66;
      else
        v = (At(MapA, dA - 1) + At(MapA, dA + 1) + At(MapA, dA - 255) +
             At(MapA, dA + 255)) / 4;
      Virt[320 * Row + 2 * k + 5] = static_cast<uint8_t>(v);
    }
  }
}

// Rows 1..198 as one run of bytes, in place: column 0 takes the last pixel
// of the row above as its left neighbour, and the left and upper
// neighbours already hold their new values.
void SmoothScreen() {
  for (int p = 320; p < 320 + 63360; ++p)
    Virt[p] = static_cast<uint8_t>(
        (Virt[p + 1] + Virt[p - 1] + Virt[p - 320] + Virt[p + 320]) / 4);
}

void RunPlasIntr() {
  // Set up.
  InitVGA();
  MapA = static_cast<uint8_t*>(GetMem(65536));
  MapB = static_cast<uint8_t*>(GetMem(65536));
  SinTab = static_cast<uint8_t*>(GetMem(256));
  MakePalette();
  for (int i = 0; i < 256; ++i) {
    const Extended s = Sin(Pi * i / 256);
    SinTab[i] = static_cast<uint8_t>(Round(53 * (s * s)) + 10);
  }
  MakePlasmaMap(MapA, 100, 160);
  MakePlasmaMap(MapB, 1, 1);

  uint16_t OffsetA = 0;
  uint16_t OffsetB = 0;

  // Each frame.
  do {
    SampleMaps(OffsetA, OffsetB);
    // One row and two columns a frame, the maps in opposite directions.
    OffsetA = static_cast<uint16_t>(OffsetA + 258);
    OffsetB = static_cast<uint16_t>(OffsetB - 258);
    SmoothScreen();
    Flip();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  FreeMem(SinTab, 256);
  FreeMem(MapB, 65536);
  FreeMem(MapA, 65536);
  SinTab = MapA = MapB = nullptr;
  CloseVGA();
}

}  // namespace

void UnitPLASINTR() {
  RegisterEffect("PLASINTR", RunPlasIntr, 4,
                 "Интерференция плазменных карт"_866);
}
