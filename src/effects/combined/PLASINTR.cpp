// PLASINTR - interference of plasma maps.
//
// Two static 256 x 256 plasma maps slide over each other diagonally.  Where
// the first rises more than 10 above the second, a shaded sample of the
// second shows in olive greys; elsewhere a smoothed sample of the first, in
// greens and cyans.  Only every other column is sampled: an in-place blur of
// the whole screen fills the gaps and lets the edges trail as the maps move.
#include <cmath>
#include <cstdint>
#include <vector>

#include "DEMOVGA.h"

namespace {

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

// A map with its 16-bit wrap laid out flat: Bytes[Pad + i] is Map[i mod
// 65,536] for i = -Pad .. 65,535 + Pad.  A row's samples reach 255 either
// side of a run that starts anywhere in the map, so they are read with plain
// pointer steps and no index ever needs its wrap.
constexpr int Pad = 512;
struct TTiledMap {
  std::vector<uint8_t> Bytes = std::vector<uint8_t>(Pad + 65536 + Pad);
  const uint8_t* At(uint16_t d) const { return Bytes.data() + Pad + d; }
};

void Tile(TTiledMap& T, const uint8_t* Map) {
  for (int i = -Pad; i < 65536 + Pad; ++i)
    T.Bytes[Pad + i] = Map[static_cast<uint16_t>(i)];
}

// 156 samples a row, formed 160 at a time (a whole number of vector
// registers); the last four are never shown.
constexpr int SampleRun = 160;

// One row of samples, A and B at the row's first sample point.  Both values
// are formed and one is picked, so the comparison, which follows the maps
// rather than any pattern, costs no jump and the row runs eight samples at a
// time.  The sums fit 16 bits with room to spare.
void SampleRow(uint8_t* __restrict Samples, const uint8_t* __restrict A,
               const uint8_t* __restrict B) {
  for (int k = 0; k < SampleRun; ++k) {
    const uint16_t Shaded =
        static_cast<uint16_t>((B[k] + 2 * B[k - 255] + B[k + 255]) / 4 + 66);
    const uint16_t Smooth = static_cast<uint16_t>(
        (A[k - 1] + A[k + 1] + A[k - 255] + A[k + 255]) / 4);
    Samples[k] = static_cast<uint8_t>(A[k] > B[k] + 10 ? Shaded : Smooth);
  }
}

// Right, up and down neighbours of one row, summed before the row's chain
// runs: up is already new, right and down still old, and the chain writes
// none of them before it has read them.
void SumOthers(uint16_t* __restrict Others, const uint8_t* __restrict Row) {
  for (int x = 0; x < 320; ++x)
    Others[x] =
        static_cast<uint16_t>(Row[x + 1] + Row[x - 320] + Row[x + 320]);
}

void SmoothScreen() {
  // One linear run of bytes, in place: each new value feeds the next through
  // its left neighbour, a chain L = (Others + L) div 4.  The 16-bit sum never
  // wraps (at most 1,020), and floor((a + floor(b / 4)) / 4) is
  // floor((4a + b) / 16), so four links fold into one: each of four pixels
  // is a weighted sum of its Others and the value before the four, divided
  // by 4, 16, 64 or 256.  The weights are formed off the chain.  TORE folds
  // its smear the same way, but there the sums are bytes that may wrap; each
  // keeps its own fold, so that each source builds alone.
  uint8_t* V = Virt;
  uint16_t Others[320];
  uint32_t Left = V[319];
  for (uint32_t Row = 320; Row < 320 + 63360; Row += 320) {
    SumOthers(Others, V + Row);
    uint8_t* Out = V + Row;
    for (int x = 0; x < 320; x += 4) {
      const uint32_t W0 = Others[x];
      const uint32_t W1 = 4 * Others[x + 1] + W0;
      const uint32_t W2 = 16 * Others[x + 2] + W1;
      const uint32_t W3 = 64 * Others[x + 3] + W2;
      Out[x] = static_cast<uint8_t>((W0 + Left) >> 2);
      Out[x + 1] = static_cast<uint8_t>((W1 + Left) >> 4);
      Out[x + 2] = static_cast<uint8_t>((W2 + Left) >> 6);
      Left = (W3 + Left) >> 8;
      Out[x + 3] = static_cast<uint8_t>(Left);
    }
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

  TTiledMap TiledA;
  TTiledMap TiledB;
  Tile(TiledA, MapA);
  Tile(TiledB, MapB);
  uint8_t Samples[SampleRun];
  uint16_t OffsetA = 0;
  uint16_t OffsetB = 0;
  do {
    // Row 200 lands in the spare bytes below the picture and is never shown.
    for (int j = 0; j <= 200; ++j) {
      const uint16_t d = static_cast<uint16_t>(256 * j);
      SampleRow(Samples, TiledA.At(static_cast<uint16_t>(d + OffsetA)),
                TiledB.At(static_cast<uint16_t>(d + OffsetB)));
      uint8_t* Out = Virt + 320 * j + 5;
      for (int k = 0; k <= 155; ++k) Out[2 * k] = Samples[k];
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
  RegisterEffect("PLASINTR", RunPlasIntr, 4,
                 "Интерференция плазменных карт"_866);
}
