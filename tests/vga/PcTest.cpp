// The PC's one reset: whatever a program left in the machine, the next one
// starts on a machine at power-on.
#include <gtest/gtest.h>

#include "vga/Adapter.h"
#include "vga/Keyboard.h"
#include "vga/Pc.h"
#include "vga/Runtime.h"
#include "vga/Screen.h"

namespace {

TEST(Pc, ResetPutsEveryPartBackToPowerOn) {
  vga::ResetPc();
  vga::Screen powerOn;
  vga::TakeScreen(powerOn);

  vga::SetVideoMode(0x13);
  vga::VgaSeg()[65535] = 7;
  vga::PortOut(0x3C8, 5);
  vga::PortOut(0x3C9, 63);  // a DAC write left half done
  vga::PushKey(0x011B);
  vga::PushMouse({3, 4, 1, 0, 0});
  vga::ShowMousePointer(true);
  vga::RequestQuit(15);
  vga::RandSeed() = 12345;
  vga::SetHeapLimit(100);
  vga::GetMem(10);

  vga::ResetPc();
  vga::Screen after;
  vga::TakeScreen(after);
  EXPECT_TRUE(vga::SamePicture(after, powerOn));
  EXPECT_EQ(vga::VideoMode(), 3);
  EXPECT_EQ(vga::Dac(), vga::DefaultPalette());
  EXPECT_EQ(vga::VgaSeg()[65535], 0) << "display memory past the picture kept";
  EXPECT_EQ(vga::KeysWaiting(), 0);
  vga::MouseState m;
  EXPECT_FALSE(vga::PollMouse(m));
  EXPECT_FALSE(vga::MousePointerShown());
  EXPECT_FALSE(vga::QuitRequested());
  EXPECT_EQ(vga::QuitSignal(), 0);
  EXPECT_EQ(vga::RandSeed(), 0u);
  EXPECT_EQ(vga::HeapBlocks(), 0u);
  EXPECT_EQ(vga::HeapLimit(), vga::DefaultHeapLimit);
  // The DAC's write index starts again at entry 0, red.
  vga::PortOut(0x3C9, 1);
  EXPECT_EQ(vga::Dac()[0], 1);
  vga::ResetPc();
}

}  // namespace
