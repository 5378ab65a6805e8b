// PSEV3D: a pseudo-3D figure with one axis of rotation.
//
// A spindle, two cones joined at their bases and 200 rows tall, turns
// about its vertical axis.  It is 200 horizontal rings of 30 points; only
// the half of each ring that faces the viewer is drawn, every segment
// between two neighbouring points as a run of pixels taken from one row
// of a picture (scattered dots and a large "VZT 1998", smoothed), so the
// picture wraps round the figure and travels across it as it turns.  No
// polygons and no depth sort: one angle and integer arithmetic per frame.
//
// Try:
//   1. `Row < 100 ? Row : 200 - Row` -> `50`: the spindle becomes a cylinder
//      100 columns wide, the picture squeezed toward its sides.
//   2. `(FigAngle + 2)` -> `(FigAngle + 1)`: half the speed, a turn every 256
//      frames.
//   3. `if (Q.Y >= 0 || P.Y >= 0)` -> `if (Q.Y <= 0 || P.Y <= 0)`: the back
//      half of each ring is drawn instead, the picture mirrored and turning
//      the other way.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "DEMOVGA.h"

namespace {

// Laid out like the screen, 320 bytes a row; offsets from 64,000 on are
// an area below the picture that its last row and the smoothing reach.
// CloseVGA returns it to the heap.
uint8_t* SurfPic = nullptr;
// Ring Row lies on screen row Row (1 .. 200); its point Step (1 .. 30)
// lies at the angle Step pi / 15, so step 30 is the full turn, and step
// 31 is step 1 again: the ring closes by itself.  x runs across the
// screen, y is depth.
struct TFigPoint {
  int16_t X, Y;
};
constexpr uint32_t FigSize = 40000;
TFigPoint* FigTab = nullptr;  // at rest
TFigPoint* FigRot = nullptr;  // turned by the frame's angle
uint16_t FigAngle = 0;        // in 256ths of a turn

TFigPoint& Fig(TFigPoint* T, int Row, int Step) {
  return T[30 * (Row - 1) + Step % 30];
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
  // picture rows apart, characters 32 columns apart, from row 40 down;
  // bit k is drawn 4 k columns left of its character's right edge.
  const char Text[] = "VZT 1998";
  for (int n = 0; n < 8; ++n) {
    for (int r = 0; r <= 15; ++r) {
      const uint8_t Bits = Font[16 * static_cast<uint8_t>(Text[n]) + r];
      for (int k = 0; k <= 7; ++k) {
        if ((Bits >> k & 1) == 0) continue;
        const int Row = 40 + 3 * r;
        const int Column = 32 * (n + 1) - 4 * k;
        const int Q = 320 * Row + Column;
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
      SurfPic[p] = static_cast<uint8_t>(Sum / 4);
    }
  }
}

// Radius 1 .. 99 down to the widest ring, 100, then 99 down to 0.  The
// angles are b pi / 15 in extended precision; several of the rounded
// values lie at a half (cos 60 degrees times an odd radius) and go where
// the last bit of that cosine sends them.
void MakeFigure() {
  FigTab = static_cast<TFigPoint*>(GetMem(FigSize));
  FigRot = static_cast<TFigPoint*>(GetMem(FigSize));
  for (int Row = 1; Row <= 200; ++Row) {
    const int Rho = Row < 100 ? Row : 200 - Row;
    for (int Step = 1; Step <= 30; ++Step) {
      const Extended Angle = Step * Pi / 15;
      const int32_t X = Round(Rho * Cos(Angle));
      const int32_t Y = Round(Rho * Sin(Angle));
      Fig(FigTab, Row, Step) = {static_cast<int16_t>(X),
                                static_cast<int16_t>(Y)};
    }
  }
}

// Each point (x, y) turns to ((x c + y s) / 256, (y c - x s) / 256); in
// words, which no product or sum here outgrows.
void TurnFigure(int16_t C, int16_t S) {
  for (int k = 0; k < 6000; ++k) {
    const int16_t X = FigTab[k].X;
    const int16_t Y = FigTab[k].Y;
    FigRot[k] = {static_cast<int16_t>((X * C + Y * S) / 256),
                 static_cast<int16_t>((Y * C - X * S) / 256)};
  }
}

// Ring Row takes its texture from picture row Row - 1, the row above its
// own; the segment from step Step to the next spans picture columns
// Step * 320 / 30 to (Step + 1) * 320 / 30, kept times 1,024.  The last
// segment reads columns 320 to 330, the start of the next picture row.
// Ring 200 has radius 0: all its points lie at depth 0, and it never draws.
void DrawFigure() {
  for (int Row = 1; Row <= 200; ++Row) {
    for (int Step = 1; Step <= 30; ++Step) {
      const TFigPoint Q = Fig(FigRot, Row, Step);
      const TFigPoint P = Fig(FigRot, Row, Step + 1);
      if (Q.Y >= 0 || P.Y >= 0) continue;  // the far half of the ring
      int16_t X1 = Q.X;
      int16_t X2 = P.X;
      if (X2 < X1) std::swap(X1, X2);
      if (X2 - X1 < 1) continue;
      const int32_t U1 = Step * 1024 * 320 / 30;
      const int32_t U2 = (Step + 1) * 1024 * 320 / 30;
      const int32_t DU = (U2 - U1) / (X2 - X1);
      int32_t U = U1;
      for (int X = X1; X <= X2; ++X) {
        Virt[static_cast<uint16_t>(320 * Row + 160 + X)] =
            SurfPic[static_cast<uint16_t>(320 * (Row - 1) + U / 1024)];
        U += DU;
      }
    }
  }
}

void RunPseudo3D() {
  // Set up.
  InitVGA();
  MakeSurfPic();
  // Red a sine hump and its negative, which the DAC's 6 bits show as
  // 64 less it; green i, which the DAC shows modulo 64.  Index 256 is
  // entry 0 and gets black.
  for (int i = 1; i <= 256; ++i)
    SetPal(i, Round(62 * Sin(i * Pi / 128)), i, 0);
  MakeFigure();
  FigAngle = 0;

  // Each frame.
  do {
    const Extended Angle = FigAngle * Pi / 128;
    const int16_t C = static_cast<int16_t>(Round(256 * Cos(Angle)));
    const int16_t S = static_cast<int16_t>(Round(256 * Sin(Angle)));
    ClearVirtual();
    TurnFigure(C, S);
    DrawFigure();
    Flip();
    FigAngle = static_cast<uint16_t>((FigAngle + 2) % 256);
  } while (!KeyPressed());

  // Leave.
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
