// The present gate on its own: what it lets through, and when a picture
// that waits will be due.
#include <gtest/gtest.h>

#include "host/PresentGate.h"

namespace {

// Drives host::PresentGate with made-up times, so no test waits for a clock. A test fills Next,
// asks Due whether to draw at a given time, and reports a draw with Drawn, after which Shown
// returns that picture. When Due refuses, it sets the time worth waiting for, or NoDeadline if
// nothing changed. The table in the middle checks vga::SamePicture on its own.
constexpr host::Nanos Refresh = 1000000000ull / 70;  // one refresh at 70 Hz, rounded down

TEST(PresentGate, ANewPictureWaitsForTheNextRefreshAndAnUnchangedOneIsNotDrawn) {
  host::PresentGate gate;
  host::Nanos due = 0;
  gate.Next().Mode = 0x13;
  ASSERT_TRUE(gate.Due(false, 70, 0, due)) << "the first picture waits";
  gate.Drawn(70, 0);
  EXPECT_TRUE(gate.Shown().Graphics());

  // Copied in full, so the two pictures are equal whatever Next held after the draw.
  gate.Next() = gate.Shown();
  EXPECT_FALSE(gate.Due(false, 70, 5 * Refresh, due));
  EXPECT_EQ(due, host::NoDeadline) << "an unchanged picture has nothing to wait for";

  gate.Next().Pixels[7] = 1;
  EXPECT_FALSE(gate.Due(false, 70, Refresh / 2, due)) << "two presents in one refresh";
  // A refresh lasts 14285714.28 ns and the constant drops the fraction, so the first whole
  // nanosecond of refresh 1 is one later.
  EXPECT_EQ(due, Refresh + 1) << "due when refresh 1 starts";
  EXPECT_TRUE(gate.Due(false, 70, Refresh + 1, due));
  EXPECT_EQ(due, host::NoDeadline);
}

TEST(PresentGate, WhatAModeDoesNotShowIsNoChange) {
  struct Case {
    const char* What;
    uint8_t Mode;
    void (*Change)(vga::Screen&);
    bool Changed;
  };
  // Text mode shows 16 colours, DAC bytes 0 to 47, so byte 45 counts and byte 48 does not. Mode
  // 13h shows all 256, up to byte 767.
  const Case cases[] = {
      {"text cell", 3, [](vga::Screen& s) { s.Text[100].Char = 'A'; }, true},
      {"text colour", 3, [](vga::Screen& s) { s.Dac[3 * 15] = 1; }, true},
      {"cursor", 3, [](vga::Screen& s) { s.Cursor.X = 4; }, true},
      {"pointer shown", 3, [](vga::Screen& s) { s.Pointer.Shown = true; }, true},
      {"DAC past the text colours", 3, [](vga::Screen& s) { s.Dac[3 * 16] = 1; }, false},
      {"display memory in text mode", 3, [](vga::Screen& s) { s.Pixels[0] = 1; }, false},
      {"pointer moved while hidden", 3, [](vga::Screen& s) { s.Pointer.X = 9; }, false},
      {"pixel", 0x13, [](vga::Screen& s) { s.Pixels[63999] = 1; }, true},
      {"DAC entry 255", 0x13, [](vga::Screen& s) { s.Dac[767] = 1; }, true},
      {"text in mode 13h", 0x13, [](vga::Screen& s) { s.Text[0].Char = 'A'; }, false},
      {"mode", 3, [](vga::Screen& s) { s.Mode = 0x13; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    vga::Screen a;
    a.Mode = c.Mode;
    vga::Screen b = a;
    c.Change(b);
    EXPECT_EQ(!vga::SamePicture(a, b), c.Changed);
  }
}

TEST(PresentGate, AStaleHostOrANewRateIsDrawnWithoutWaiting) {
  host::PresentGate gate;
  host::Nanos due = 0;
  ASSERT_TRUE(gate.Due(false, 70, 0, due));
  gate.Drawn(70, 0);
  gate.Next() = gate.Shown();
  EXPECT_TRUE(gate.Due(true, 70, Refresh + 1, due)) << "a window exposed is drawn again";
  // No Drawn followed the last answer, so the draw at time 0 still counts, and time 1 is in its
  // refresh.
  EXPECT_FALSE(gate.Due(true, 70, 1, due)) << "but not twice in one refresh";
  gate.Next().Mode = 0x13;
  EXPECT_TRUE(gate.Due(false, 30, 1, due)) << "the first picture at another rate";
}

}  // namespace
