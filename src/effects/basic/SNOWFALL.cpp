// SNOWFALL - three thousand flakes drifting down and to the right.
//
// Each flake is one pixel in display memory with two speeds, one across
// and one down.  Every frame a small generator of the module's own gives a
// new 16-bit number per flake: the flake moves right when its speed across
// is at least the low byte, down when its speed down is at least the high
// byte.  It is erased and redrawn in place; nothing else touches the
// screen.  The generator and the positions are kept from run to run.
//
// Try:
//   1. `f <= 3000` -> `f <= 300`: a tenth of the flakes move, the rest stay
//      where they are (on a first run, the top-left pixel).
//   2. `Hi * 240 / 256 + 5` -> `Hi * 60 / 256 + 5`: slow, dark flakes that
//      fan out close to the corner they start from.
//   3. `StepY / 32 + 24` -> `StepY / 32 + 40`: the default palette's rainbow,
//      red for the slow flakes, through orange and yellow to green.
#include <cstdint>

#include "DEMOVGA.h"

namespace {

uint16_t SnowState = 0;

struct TFlake {
  uint8_t StepX;      // moves right when at least the low byte
  uint8_t StepY;      // moves down when at least the high byte; its grey
  uint16_t FlakePos;  // 320 y + x in display memory
};

// Record 0 gets speeds but never moves; 1..3000 are the flakes.  On the
// program's first run they all start at offset 0, the top-left pixel.
TFlake Flakes[3001];

// XOR AA55h, rotate left by one bit (bit 15 comes round to bit 0), add
// 118h.
void SnowRandom() {
  const uint16_t x = SnowState ^ 0xAA55;
  const uint16_t r = static_cast<uint16_t>((x << 1) | (x >> 15));
  SnowState = static_cast<uint16_t>(r + 0x118);
}

// New speeds on every run: down 5..244, across never more than down.
void SetFlakeSpeeds() {
  for (TFlake& F : Flakes) {
    SnowRandom();
    const uint8_t Lo = static_cast<uint8_t>(SnowState % 256);
    const uint8_t Hi = static_cast<uint8_t>(SnowState / 256);
    F.StepY = static_cast<uint8_t>(Hi * 240 / 256 + 5);
    F.StepX = static_cast<uint8_t>(F.StepY * Lo / 256 + 1);
  }
}

// Offsets wrap at 65,536: a flake leaving the right edge goes on in the
// next row, one falling past the bottom comes back in the top rows.  From
// 64,000 on it lies in display memory that is not shown.
void MoveFlakes() {
  uint8_t* Screen = VgaSeg();
  for (uint16_t f = 1; f <= 3000; ++f) {
    TFlake& F = Flakes[f];
    SnowRandom();
    const uint8_t Lo = static_cast<uint8_t>(SnowState % 256);
    const uint8_t Hi = static_cast<uint8_t>(SnowState / 256);
    Screen[F.FlakePos] = 0;
    if (F.StepX >= Lo) F.FlakePos = static_cast<uint16_t>(F.FlakePos + 1);
    if (F.StepY >= Hi) F.FlakePos = static_cast<uint16_t>(F.FlakePos + 320);
    // Grey 24..31 of the default palette, lighter for faster flakes.
    Screen[F.FlakePos] = static_cast<uint8_t>(F.StepY / 32 + 24);
  }
}

void AnimateSnow() {
  do {
    MoveFlakes();
    // Until a retrace is on; one already on does not delay the frame.
    while (!(PortIn(0x3DA) & 8)) {
    }
  } while (!KeyPressed());
}

void RunSnowfall() {
  // Set up.
  InitVGA();
  SetFlakeSpeeds();

  // Each frame (the loop is AnimateSnow's).
  AnimateSnow();

  // Leave.
  ReadKey();
  CloseVGA();
}

}  // namespace

// The start-up step begins the program with the generator at 0 and every
// flake at offset 0.
void UnitSNOWFALL() {
  SnowState = 0;
  for (TFlake& F : Flakes) F = TFlake{};
  RegisterEffect("SNOWFALL", RunSnowfall, 1, "Эффект снегопада"_866);
}
