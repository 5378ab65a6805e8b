// PSEV3D: a pseudo-3D figure with one axis of rotation.
//
// A spindle, two cones joined at their bases and 200 rows tall, turns
// about its vertical axis.  It is 200 horizontal rings of 30 points; only
// the half of each ring that faces the viewer is drawn, every segment
// between two neighbouring points as a run of pixels taken from one row
// of a picture (scattered dots and a large "VZT 1998", smoothed), so the
// picture wraps round the figure and travels across it as it turns.  No
// polygons and no depth sort: one angle and integer arithmetic per frame.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DEMOVGA.h"

namespace {

// Laid out like the screen, 320 bytes a row; offsets from 64,000 on are
// an area below the picture that its last row and the smoothing reach.
// CloseVGA returns it to the heap.
uint8_t* SurfPic = nullptr;
// Point (x, y) of ring a = 1 .. 200, point b = 1 .. 30, is entry
// (a - 1) * 30 + (b - 1); x runs across the screen, y is depth.
struct TFigPoint {
  int16_t X, Y;
};
constexpr uint32_t FigSize = 40000;
TFigPoint* FigTab = nullptr;  // at rest
TFigPoint* FigRot = nullptr;  // turned by the frame's angle
uint16_t FigAngle = 0;        // in 256ths of a turn

TFigPoint& Fig(TFigPoint* T, int A, int B) {
  return T[(A - 1) * 30 + B - 1];
}

void MakeSurfPic() {
  SurfPic = static_cast<uint8_t*>(GetMem(65536));
  std::memset(SurfPic, 0, 65536);
  const uint8_t* Font = GetRomFont(6);
  // Dots: random jumps through the whole 64 KB.
  uint16_t P = 0;
  for (int n = 0; n < 25000; ++n) {
    const uint16_t A = Random(256);
    const uint16_t B = Random(256);
    P = static_cast<uint16_t>(P + 256 * B + A);
    SurfPic[P] = 100;
  }
  // The text: each font pixel a block 4 wide and 2 high, glyph rows 3
  // picture rows apart, characters 32 columns apart, from row 40 down.
  const char Text[] = "VZT 1998";
  for (int n = 1; n <= 8; ++n) {
    for (int r = 0; r <= 15; ++r) {
      const uint8_t Bits = Font[16 * static_cast<uint8_t>(Text[n - 1]) + r];
      for (int k = 0; k <= 7; ++k) {
        if ((Bits >> k & 1) == 0) continue;
        const int Q = 960 * r + 32 * (n - 1) + 12832 - 4 * k;
        for (const int D : {0, 1, 2, 3, 320, 321, 322, 323})
          SurfPic[Q + D] = 150;
      }
    }
  }
  // Three smoothing passes in place: the left and upper neighbours are
  // already this pass's values.  Offsets wrap round the 64 KB.
  for (int Pass = 0; Pass < 3; ++Pass) {
    for (uint32_t p = 0; p <= 64000; ++p) {
      const uint16_t Sum = static_cast<uint16_t>(
          SurfPic[static_cast<uint16_t>(p + 320)] +
          SurfPic[static_cast<uint16_t>(p - 320)] +
          SurfPic[static_cast<uint16_t>(p + 1)] +
          SurfPic[static_cast<uint16_t>(p - 1)]);
      SurfPic[p] = static_cast<uint8_t>(Sum >> 2);
    }
  }
}

// Rings a and 200 - a have the same radius, so the same points at rest and
// turned, and they read picture rows a - 1 and 199 - a at the same
// columns.  So each ring a < 100 is drawn together with its twin, from a
// table that lays the two rows side by side: word c of PairRows[a - 1]
// holds byte c of row a - 1 in its low half and byte c of row 199 - a in
// its high half.  Columns run to 330, into the next picture row as the
// picture's own offsets do; the rest pads for the lanes that run past a
// segment (see DrawFigure).  Ring 100 pairs with itself.
uint16_t PairRows[100][400];

void MakePairRows() {
  for (int A = 1; A <= 100; ++A)
    for (int C = 0; C < 400; ++C)
      PairRows[A - 1][C] = static_cast<uint16_t>(
          SurfPic[(A - 1) * 320 + C] | SurfPic[(199 - A) * 320 + C] << 8);
}

// Ring a lies on screen row a and takes its texture from picture row
// a - 1; segment b spans picture columns b * 320 / 30 to (b + 1) * 320 / 30,
// kept times 1,024.  Ring 200 has radius 0; all its points lie at depth 0
// and it never draws.
void DrawFigure() {
  // A local copy: a byte store through Virt could change it, as far as the
  // compiler knows, so it would be read every pixel.
  uint8_t* const Out = Virt;
  for (int A = 1; A <= 100; ++A) {
    for (int B = 1; B <= 30; ++B) {
      const TFigPoint Q = Fig(FigRot, A, B);
      const TFigPoint P = Fig(FigRot, A, B == 30 ? 1 : B + 1);
      if (Q.Y >= 0 || P.Y >= 0) continue;  // the far half of the ring
      int16_t X1 = Q.X;
      int16_t X2 = P.X;
      if (X2 < X1) {
        X1 = P.X;
        X2 = Q.X;
      }
      if (X2 - X1 < 1) continue;
      const int32_t U1 = B * 1024 * 320 / 30;
      const int32_t U2 = (B + 1) * 1024 * 320 / 30;
      const int32_t DU = (U2 - U1) / (X2 - X1);
      // Pixel x of the run is byte 320 a + 160 + x of the screen and
      // takes byte (a - 1) 320 + u / 1024 of the picture, both 16-bit
      // offsets.  Neither comes near the wrap (|x| <= 100, u / 1024 <= 330)
      // and u is never negative, so the run walks row pointers, and
      // u / 1024 is u shifted right by 10.
      uint8_t* Row = Out + 320 * A + 160 + X1;
      uint8_t* TwinRow = Out + 320 * (200 - A) + 160 + X1;
      const uint16_t* const Pair = PairRows[A - 1] + (U1 >> 10);
      // The same pixels eight at a time.  Pixel k takes column
      // (u1 + k du) >> 10, that is u1 >> 10 plus ((u1 and 1,023) + k du)
      // >> 10; over the run the second sum stays below 1,024 + u2 - u1,
      // so eight of them are worked out side by side in words (lanes past
      // the run may wrap, and still pick a word of the table, never
      // shown).  Each fetch brings the pixel of both rows; a last,
      // partial group puts back the bytes past the run as they were.
      // Runs are short and of every length, so a loop per pixel would
      // mostly pay for guessing where it ends.
      using TWords = uint16_t __attribute__((vector_size(16)));
      using TBytes = uint8_t __attribute__((vector_size(8)));
      const TWords Lane = {0, 1, 2, 3, 4, 5, 6, 7};
      const TBytes ByteLane = {0, 1, 2, 3, 4, 5, 6, 7};
      TWords U = static_cast<uint16_t>(U1 & 1023) +
                 Lane * static_cast<uint16_t>(DU);
      const uint16_t Skip = static_cast<uint16_t>(8 * DU);
      for (int Left = X2 - X1 + 1; Left > 0; Left -= 8) {
        const TWords Column = U >> 10;
        TWords Both;
        for (int k = 0; k < 8; ++k) Both[k] = Pair[Column[k]];
        TBytes Near = __builtin_convertvector(Both & 0xFF, TBytes);
        TBytes Far = __builtin_convertvector(Both >> 8, TBytes);
        if (Left < 8) {
          const TBytes Keep = ByteLane >= static_cast<uint8_t>(Left);
          TBytes Old;
          std::memcpy(&Old, Row, 8);
          Near = Keep ? Old : Near;
          std::memcpy(&Old, TwinRow, 8);
          Far = Keep ? Old : Far;
        }
        std::memcpy(TwinRow, &Far, 8);
        std::memcpy(Row, &Near, 8);
        Row += 8;
        TwinRow += 8;
        U += Skip;
      }
    }
  }
}

// Each point (x, y) becomes ((x c + y s) / 256, (y c - x s) / 256) in word
// arithmetic; no product or sum reaches 32,768 in size.  Rings 101 .. 199
// repeat rings 99 .. 1 and ring 200 never draws, so only rings 1 .. 100
// are turned.  Four points at a time: eight words hold x0 y0 x1 y1 ...,
// and the same with each pair exchanged, y0 x0 y1 x1 ..., times s, -s,
// s, -s, ... gives both second terms.  The words are multiplied and
// summed unsigned, which wraps, and divided as the signed words they
// stand for.
void TurnFigure(int16_t C, int16_t S) {
  using TWords = uint16_t __attribute__((vector_size(16)));
  using TSigned = int16_t __attribute__((vector_size(16)));
  const uint16_t Plus = static_cast<uint16_t>(S);
  const uint16_t Minus = static_cast<uint16_t>(-S);
  const TWords Sines = {Plus, Minus, Plus, Minus, Plus, Minus, Plus, Minus};
  for (int k = 0; k < 3000; k += 4) {
    TWords P;
    std::memcpy(&P, &FigTab[k], sizeof P);
    const TWords Q = __builtin_shufflevector(P, P, 1, 0, 3, 2, 5, 4, 7, 6);
    const TWords Sum = P * static_cast<uint16_t>(C) + Q * Sines;
    const TSigned Turned = reinterpret_cast<const TSigned&>(Sum) / 256;
    std::memcpy(&FigRot[k], &Turned, sizeof Turned);
  }
}

// Radius 1 .. 99 down to the widest ring, 100, then 99 down to 0.  The
// angles are b pi / 15 in extended precision; several of the rounded
// values lie at a half (cos 60 degrees times an odd radius) and go where
// the last bit of that cosine sends them.
void MakeFigure() {
  FigTab = static_cast<TFigPoint*>(GetMem(FigSize));
  FigRot = static_cast<TFigPoint*>(GetMem(FigSize));
  for (int A = 1; A <= 200; ++A) {
    const int Rho = A < 100 ? A : 200 - A;
    for (int B = 1; B <= 30; ++B) {
      const long double Angle = B * Pi / 15;
      const int32_t X = Round(Rho * std::cos(Angle));
      const int32_t Y = Round(Rho * std::sin(Angle));
      Fig(FigTab, A, B) = {static_cast<int16_t>(X), static_cast<int16_t>(Y)};
    }
  }
}

void RunPseudo3D() {
  InitVGA();
  MakeSurfPic();
  MakePairRows();
  // Red a sine hump and its negative, which the DAC's 6 bits show as
  // 64 less it; green i, which the DAC shows modulo 64.  Index 256 is
  // entry 0 and gets black.
  for (int i = 1; i <= 256; ++i)
    SetPal(i, Round(62 * std::sin(i * Pi / 128)), i, 0);
  MakeFigure();
  FigAngle = 0;

  do {
    const long double Angle = FigAngle * Pi / 128;
    const int16_t C = static_cast<int16_t>(Round(256 * std::cos(Angle)));
    const int16_t S = static_cast<int16_t>(Round(256 * std::sin(Angle)));
    ClearVirtual();
    TurnFigure(C, S);
    DrawFigure();
    Flip();
    FigAngle = static_cast<uint16_t>((FigAngle + 2) % 256);
  } while (!KeyPressed());

  ReadKey();
  FreeMem(FigRot, FigSize);
  FreeMem(FigTab, FigSize);
  CloseVGA();
}

}  // namespace

void UnitPSEV3D() {
  RegisterEffect("PSEV3D", RunPseudo3D, 3,
                 "Псевдотрехмерная фигура с одной осью вращения"_866);
}
