// The refresh clock behind the retrace bit, and the frame pacer.
#include <gtest/gtest.h>

#include "host/RefreshClock.h"

namespace {

using host::Nanos;

TEST(RefreshClock, RefreshesTileTimeSeventyTimesASecond) {
  const host::RefreshClock c(70);
  EXPECT_EQ(c.Start(0), 0u);
  EXPECT_EQ(c.Start(70), 1000000000u);
  EXPECT_EQ(c.Index(c.Start(7)), 7u);
  EXPECT_EQ(c.Index(c.Start(7) - 1), 6u);
  EXPECT_EQ(c.Index(1000000000ull * 3600 * 24 * 365), 70ull * 3600 * 24 * 365);  // a year on, no overflow
}

TEST(RefreshClock, WaitUntilSetSleepsToTheNextPulseAndThenSeesIt) {
  host::RefreshClock c(70);
  Nanos wake = 0;
  const Nanos mid = c.Start(3) + (c.Start(4) - c.Start(3)) / 2;
  EXPECT_FALSE(c.Read(mid, wake));
  EXPECT_EQ(wake, c.Start(4));
  // Woken a little late, still inside the pulse: 1 at once.
  EXPECT_TRUE(c.Read(wake + 20000, wake));
}

TEST(RefreshClock, OneRetraceIsSeenOnce) {
  // The rain's form: wait while the bit is 1, then until it is 1.  Started
  // inside a pulse, it must wait for the next one, not end in the same one.
  host::RefreshClock c(70);
  Nanos wake = 0;
  const Nanos inPulse = c.Start(5) + 1000;
  EXPECT_TRUE(c.Read(inPulse, wake));
  EXPECT_FALSE(c.Read(inPulse + 1000, wake));
  EXPECT_EQ(wake, c.Start(6));
  EXPECT_TRUE(c.Read(wake, wake));
}

TEST(RefreshClock, ASleeperWokenPastThePulseStillGetsIt) {
  host::RefreshClock c(70);
  Nanos wake = 0;
  EXPECT_FALSE(c.Read(c.Start(2) + 5000000, wake));
  // The system woke us 4 ms late, past the pulse's end: the refresh we slept
  // for still counts, or the wait would lose a whole frame.
  EXPECT_TRUE(c.Read(wake + 4000000, wake));
  // An unarmed read that late in a refresh is 0.
  EXPECT_FALSE(c.Read(c.Start(9) + 4000000, wake));
}

TEST(FramePacer, HoldsFramesToTheRateWithoutBursts) {
  host::FramePacer p(50);  // 20 ms a frame
  const Nanos ms = 1000000;
  EXPECT_EQ(p.Next(100 * ms), 100 * ms);  // the first frame goes at once
  EXPECT_EQ(p.Next(105 * ms), 120 * ms);  // a quick frame waits its turn
  EXPECT_EQ(p.Next(139 * ms), 140 * ms);  // the lattice holds
  EXPECT_EQ(p.Next(250 * ms), 250 * ms);  // far behind: start again, no catch-up burst
  EXPECT_EQ(p.Next(251 * ms), 270 * ms);
  p.Restart(300 * ms);
  EXPECT_EQ(p.Next(301 * ms), 320 * ms);
  host::FramePacer unpaced(0);
  EXPECT_FALSE(unpaced.Paced());
  EXPECT_EQ(unpaced.Next(5), 5u);
}

}  // namespace
