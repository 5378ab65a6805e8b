// RAIN - streaks of rain, made by the palette alone.
//
// The picture is drawn once: every column a ramp of colours 35..99, each
// with its own start and steepness.  Then, once per vertical retrace, a
// sawtooth of red is written into the band of palette entries one entry
// further along.  No pixel changes; the bright bands travel down each
// column at a speed that goes with 1 over its steepness, so steep columns
// look like slow drops and shallow ones like fast streaks.
//
// Try:
//   1. `Random(5) + 1` -> `Random(2) + 1`: only shallow ramps, every column
//      shows long streaks.
//   2. `1 - (p & 60)` -> `1 - (p & 28)`: the red sawtooth repeats every 32
//      entries, short bright streaks crowd the screen.
//   3. `PortOut(0x3C9, 10);` -> `PortOut(0x3C9, 40);`: the rain turns green
//      and yellow.
#include <cstdint>

#include "DEMOVGA.h"

namespace {

// One step per frame, kept from run to run: a later run carries on where
// the one before left off.
uint16_t RainPhase = 0;

// Each column climbs from a random start by its step per row and wraps from
// above 99 back to 36.  The generator is seeded from the time of day, so
// the pattern differs on every run.
void DrawRainStreaks() {
  Randomize();
  uint8_t* Screen = VgaSeg();
  uint16_t a = 1;
  for (uint16_t x = 0; x < 320; ++x) {
    uint16_t c = Random(65);
    for (uint16_t y = 0; y < 200; ++y) {
      if (c > 64) c = 1;
      Screen[320 * y + x] = static_cast<uint8_t>(c + 35);
      c = static_cast<uint16_t>(c + a);
    }
    a = static_cast<uint16_t>(Random(5) + 1);
  }
}

// The DAC index is set first; the wait for the end of any retrace in
// progress, then for the start of the next, makes it one step per shown
// frame even when the writes end inside a retrace.  Entries 35..133 then
// take n = 100 down to 2 in turn, the index advancing by itself.  The DAC
// keeps 6 bits: red is 1 where p AND 60 is 0, else 65 - (p AND 60), in
// blocks of four entries; blue is 1 for an even p, 0 for an odd one.
void CycleRainPalette() {
  ++RainPhase;
  PortOut(0x3C8, 35);
  while (PortIn(0x3DA) & 8) {
  }
  while (!(PortIn(0x3DA) & 8)) {
  }
  for (uint16_t n = 100; n >= 2; --n) {
    const uint16_t p = static_cast<uint16_t>(RainPhase + n);
    PortOut(0x3C9, static_cast<uint8_t>(1 - (p & 60)));
    PortOut(0x3C9, 10);
    PortOut(0x3C9, static_cast<uint8_t>(1 - (p & 65)));
  }
}

void RunRain() {
  // Set up.
  InitVGA();
  DrawRainStreaks();

  // Each frame.
  do {
    CycleRainPalette();
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  CloseVGA();
}

}  // namespace

// The start-up step begins the program's phase at 0.
void UnitRAIN() {
  RainPhase = 0;
  RegisterEffect("RAIN", RunRain, 1, "Алгоритм эффекта дождя"_866);
}
