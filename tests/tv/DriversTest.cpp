// The driver services: suspending and resuming video and events, and the
// mouse snapshots that become events.
#include <gtest/gtest.h>

#include "Framework.h"

namespace {

using namespace tv;

class Drivers : public tvtest::Framework {};

// --- The driver services.

TEST_F(Drivers, ServicesSuspendAndResume) {
  EXPECT_TRUE(vga::MousePointerShown());
  EXPECT_FALSE(vga::Cursor().Visible);
  DoneEvents();
  EXPECT_FALSE(vga::MousePointerShown());
  DoneVideo();
  for (int i = 0; i < 80 * 25; ++i) ASSERT_EQ(vga::TextScreen()[i].Char, ' ');
  EXPECT_TRUE(vga::Cursor().Visible);  // the cursor found at start-up comes back
  vga::SetVideoMode(0x13);
  InitVideo();
  EXPECT_EQ(vga::VideoMode(), 3);
  EXPECT_EQ(ScreenWidth(), 80);
  EXPECT_EQ(ScreenHeight(), 25);
  InitEvents();
  EXPECT_TRUE(vga::MousePointerShown());
}

TEST_F(Drivers, MouseSnapshotsBecomeEvents) {
  Mouse(3, 4, 0);
  Mouse(3, 4, 1);
  Mouse(5, 4, 1);
  Mouse(5, 4, 0);
  Mouse(5, 4, 0);
  const uint16_t expected[] = {evMouseMove, evMouseDown, evMouseMove, evMouseUp};
  for (uint16_t what : expected) {
    TEvent e;
    GetMouseEvent(e);
    EXPECT_EQ(e.What, what);
  }
  TEvent e;
  GetMouseEvent(e);
  EXPECT_EQ(e.What, evNothing);  // an unchanged snapshot is no event
  DoneEvents();
  Mouse(1, 1, 1);
  GetMouseEvent(e);
  EXPECT_EQ(e.What, evNothing);  // stopped events deliver nothing
}

}  // namespace
