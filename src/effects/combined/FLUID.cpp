// FLUID - five sine waves flowing over each other.
//
// Each frame is the sum of five straight sine waves, each running across the
// screen in its own direction.  The directions lie 2.5 radians apart and
// turn slowly together, the wavelength swells and shrinks, and every wave
// drifts along itself.  The sum wraps modulo 256, and the palette is built
// to be continuous across that wrap, so the pattern has no hard edges.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DEMOVGA.h"

namespace {

// The rule of one wave, as plain loops: for each row y the 16-bit
// accumulator a starts at S = -160 du - 100 dv + y dv and steps by du along
// the row, and pixel x adds SinTab[(a div 256 + Shift) mod 256] to its byte:
//
//   for y, x:  Virt[320 y + x] += SinTab[(a >> 8) + Shift];  a += du;
//
// The frame loop draws the five waves in one pass, four pixels at a time.
// Shift is folded into the accumulator as 256 Shift, which moves its high
// byte by Shift with the same wrap.  With a = 256 h + l at the first of four
// neighbours, neighbour j (0..3) reads entry h + (l + j du) div 256.  That
// sum depends on l only through whether l + (j du mod 256) reaches 256, and
// as l grows these carries switch on one neighbour after another; the
// number of neighbours that carry, 0..3, is the class of l.  So the four
// entries of a group are one word Quad[256 * class + h] with four 16-bit
// lanes, built per wave and frame.  Five waves' words add with no carry
// from lane to lane (five bytes sum to at most 1,275), and the low byte of
// each lane is the pixel.
struct TLanes {
  // Lane[j][m] holds SinTab[m mod 256] as a byte, in lane j.
  uint64_t Lane[4][512];
};

struct TWave {
  uint32_t ClassBase[256];  // 256 * (class of l)
  uint64_t Quad[4 * 256];
  uint16_t Step;            // the accumulator's step per group, 4 du
};

void MakeLanes(TLanes& L, const int8_t* SinTab) {
  for (int j = 0; j < 4; ++j)
    for (int m = 0; m < 512; ++m)
      L.Lane[j][m] = uint64_t{static_cast<uint8_t>(SinTab[m % 256])}
                     << (16 * j);
}

void MakeWave(TWave& W, const TLanes& L, int16_t du) {
  const uint32_t u = static_cast<uint16_t>(du);
  // Neighbour j carries from l = 256 - (j du mod 256) on.
  const uint32_t r1 = u & 255;
  const uint32_t r2 = (2 * u) & 255;
  const uint32_t r3 = (3 * u) & 255;
  for (uint32_t l = 0; l < 256; ++l) {
    const uint32_t Carries =
        ((l + r1) >> 8) + ((l + r2) >> 8) + ((l + r3) >> 8);
    W.ClassBase[l] = 256 * Carries;
  }
  int First[4] = {-1, -1, -1, -1};
  for (int l = 255; l >= 0; --l) First[W.ClassBase[l] / 256] = l;
  for (int Class = 0; Class < 4; ++Class) {
    const int l = First[Class];
    if (l < 0) continue;
    const uint64_t* L1 = L.Lane[1] + ((l + u) >> 8) % 256;
    const uint64_t* L2 = L.Lane[2] + ((l + 2 * u) >> 8) % 256;
    const uint64_t* L3 = L.Lane[3] + ((l + 3 * u) >> 8) % 256;
    uint64_t* Quad = W.Quad + 256 * Class;
    for (int h = 0; h < 256; ++h)
      Quad[h] = L.Lane[0][h] | L1[h] | L2[h] | L3[h];
  }
  W.Step = static_cast<uint16_t>(4 * du);
}

// a is the 16-bit accumulator, held in 32 bits and kept below 65,536.
uint64_t Group(const TWave& W, uint32_t& a) {
  const uint64_t q = W.Quad[W.ClassBase[a & 255] + (a >> 8)];
  a = (a + W.Step) & 0xFFFF;
  return q;
}

void RunFluid() {
  InitVGA();

  // One full period, -60..60; added to a screen byte as an unsigned byte, a
  // negative entry subtracts.
  int8_t SinTab[256];
  for (int i = 0; i < 256; ++i)
    SinTab[i] = static_cast<int8_t>(Round(60 * std::sin(Pi * i / 128)));

  // Blue at both ends of the index range, so a wrapped sum shows no seam.
  for (int i = 0; i < 256; ++i) {
    SetPal(i, Round(std::fabs(63 * std::sin(Pi * i / 256))),
           Round(std::fabs(63 * std::sin(Pi * i / 128))),
           Round(std::fabs(63 * std::cos(Pi * i / 256))));
  }

  std::vector<TLanes> Lanes(1);
  MakeLanes(Lanes[0], SinTab);
  std::vector<TWave> Waves(5);

  Real48 Phase = 0;
  Real48 Angle = 0;
  int16_t R = 1400;
  int16_t Step = -10;
  uint16_t Shift = 0;
  do {
    // The waves add to a cleared screen; the faster form below writes each
    // byte's whole sum, and the bytes below the picture stay 0, so the
    // clear is implied.
    Angle = Phase;
    // The row start of each wave, with its Shift folded in.
    int32_t S[5];
    int32_t dv[5];
    for (int w = 0; w < 5; ++w) {
      // Fixed-point steps with 8 fractional bits, in table entries: the
      // wave adds SinTab[((x - 160) du + (y - 100) dv) div 256 + Shift].
      const int16_t du = static_cast<int16_t>(Round(R * std::sin(Angle)));
      dv[w] = static_cast<int16_t>(Round(R * std::cos(Angle)));
      // The accumulator is 0 at the screen centre.  It wraps at 16 bits,
      // and so does the index it gives, so no pixel needs a range test.
      S[w] = -160 * du - 100 * dv[w] + 256 * Shift;
      MakeWave(Waves[w], Lanes[0], du);
      Angle = Angle + 2.5L;
      ++Shift;
    }
    const TWave& W0 = Waves[0];
    const TWave& W1 = Waves[1];
    const TWave& W2 = Waves[2];
    const TWave& W3 = Waves[3];
    const TWave& W4 = Waves[4];
    uint64_t Sums[80];
    for (int y = 0; y < 200; ++y) {
      uint32_t a0 = static_cast<uint16_t>(S[0]);
      uint32_t a1 = static_cast<uint16_t>(S[1]);
      uint32_t a2 = static_cast<uint16_t>(S[2]);
      uint32_t a3 = static_cast<uint16_t>(S[3]);
      uint32_t a4 = static_cast<uint16_t>(S[4]);
      for (int g = 0; g < 80; ++g) {
        Sums[g] = Group(W0, a0) + Group(W1, a1) + Group(W2, a2) +
                  Group(W3, a3) + Group(W4, a4);
      }
      // The low byte of each lane is the sum the waves add to a cleared
      // byte; in memory (little-endian) lane j of group g is Lane[4 g + j].
      uint16_t Lane[320];
      std::memcpy(Lane, Sums, sizeof Lane);
      uint8_t* Out = Virt + 320 * y;
      for (int x = 0; x < 320; ++x)
        Out[x] = static_cast<uint8_t>(Lane[x]);
      for (int w = 0; w < 5; ++w) S[w] += dv[w];
    }
    Flip();
    Phase = Phase + 0.02L;
    R = static_cast<int16_t>(R + Step);
    if (R < 100 || R > 2000) Step = static_cast<int16_t>(-Step);
    Shift = static_cast<uint16_t>(Shift + 3);
  } while (!KeyPressed());

  ReadKey();
  CloseVGA();
}

}  // namespace

void UnitFLUID() {
  RegisterEffect("FLUID", RunFluid, 4,
                 "Эффект из демки FluId by Grumblet"_866);
}
