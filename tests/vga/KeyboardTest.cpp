// The keyboard queue and the extended-key rule.
#include <gtest/gtest.h>

#include "host/Headless.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"

namespace {

// The key queue is global, so it is emptied before and after each test. `headless` must stand
// before `scope`, which takes its address: members are built in this order and destroyed in
// reverse.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { vga::ResetKeyboard(); }
  void TearDown() override { vga::ResetKeyboard(); }
  host::HeadlessHost headless;
  vga::ScopedHost scope{&headless};
};

TEST_F(KeyboardTest, ExtendedKeyGivesZeroThenItsScanCode) {
  EXPECT_FALSE(vga::KeyPressed());
  vga::PushKey(vga::kbF2);
  // CharKey('a') is 0x1E61; its low byte is not zero, so a single ReadKey takes the whole
  // keystroke.
  vga::PushKey(vga::CharKey('a'));
  EXPECT_TRUE(vga::KeyPressed());
  EXPECT_EQ(vga::ReadKey(), 0);
  EXPECT_TRUE(vga::KeyPressed());  // the scan code is still pending
  EXPECT_EQ(vga::ReadKey(), 0x3C);
  EXPECT_EQ(vga::ReadKey(), 'a');
  EXPECT_FALSE(vga::KeyPressed());
}

TEST_F(KeyboardTest, EveryKeyPressedCallEndsAFrame) {
  for (int i = 0; i < 3; ++i) vga::KeyPressed();
  EXPECT_EQ(headless.Frames(), 3u);
  uint16_t code = 0;
  vga::PushKey(vga::kbEnter);
  EXPECT_TRUE(vga::PollKey(code));  // the framework's read is no frame end
  EXPECT_EQ(code, vga::kbEnter);
  EXPECT_EQ(headless.Frames(), 3u);
}

TEST_F(KeyboardTest, AQuitRequestEndsARunningEffect) {
  // No key is pushed: the request alone makes KeyPressed true and ReadKey give 27, Escape.
  vga::RequestQuit();
  EXPECT_TRUE(vga::KeyPressed());
  EXPECT_EQ(vga::ReadKey(), 27);
}

}  // namespace
