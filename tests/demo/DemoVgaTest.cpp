// The demo base: the virtual screen, Flip, the heap discipline of a run, and
// the keys an effect run leaves to the next.
#include <gtest/gtest.h>

#include <cstring>

#include "program/Catalog.h"
#include "program/Program.h"
#include "shell/EffectCatalog.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"
#include "host/Headless.h"
#include "DEMOVGA.h"
#include "vga/Runtime.h"

namespace {

class DemoVgaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vga::ResetRuntime();
    vga::ResetAdapter();
  }
  void TearDown() override { vga::ResetRuntime(); }
};

TEST_F(DemoVgaTest, InitVgaClearsTheVirtualScreenAndSwitchesToMode13h) {
  InitVGA();
  EXPECT_EQ(vga::VideoMode(), 0x13);
  for (int i = 0; i < 64800; ++i) ASSERT_EQ(Virt[i], 0) << i;
  // The whole 64 KB segment from Virt is addressable.
  Virt[65535] = 7;
  std::memset(Virt, 9, 65536);
  ClearVirtual();
  EXPECT_EQ(Virt[64799], 0);
  EXPECT_EQ(Virt[64800], 9);  // ClearVirtual stops at 64,800
  CloseVGA();
  EXPECT_EQ(vga::VideoMode(), 3);
}

TEST_F(DemoVgaTest, FlipShowsOnlyThePicture) {
  InitVGA();
  std::memset(Virt, 4, 65536);
  Flip();
  EXPECT_EQ(VgaSeg()[0], 4);
  EXPECT_EQ(VgaSeg()[63999], 4);
  EXPECT_EQ(VgaSeg()[64000], 0);  // rows below 199 are never shown
  CloseVGA();
}

TEST_F(DemoVgaTest, CloseVgaReleasesWhatAnEffectLeaks) {
  void* before = GetMem(500);  // allocated before the run: not touched
  InitVGA();
  EXPECT_EQ(vga::HeapUsed(), 500u + 65500u);
  GetMem(65000);
  GetMem(256);
  CloseVGA();
  EXPECT_EQ(vga::HeapUsed(), 500u);
  EXPECT_EQ(vga::HeapBlocks(), 1u);
  FreeMem(before, 500);
}

TEST_F(DemoVgaTest, NoRoomForTheVirtualScreenIs203BeforeTheModeChanges) {
  vga::SetHeapLimit(65499);
  try {
    InitVGA();
    FAIL() << "InitVGA succeeded without room";
  } catch (const vga::RunTimeError& e) {
    EXPECT_EQ(e.Code(), 203);
  }
  EXPECT_EQ(vga::VideoMode(), 3);
}

TEST(DemoBars, RowYShowsColourYOfTheDefaultPalette) {
  program::RenderRequest request;
  request.Frame = 1;
  const auto frame = program::RenderEntry("demovga", request);  // names are found whatever their case
  ASSERT_TRUE(frame);
  const vga::Screen& f = *frame;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; x += 53) ASSERT_EQ(f.Pixels[320 * y + x], y) << x << "," << y;
  EXPECT_EQ(f.Dac[0] + f.Dac[1] + f.Dac[2], 0);          // row 0 black
  EXPECT_EQ(f.Dac[45] + f.Dac[46] + f.Dac[47], 3 * 63);  // row 15 white
  EXPECT_EQ(std::memcmp(f.Dac.data(), vga::DefaultPalette().data(), 768), 0);
}

// An effect ended by an arrow key reads only the key's first byte (0); its
// scan code waits in the runtime, where the framework's own key reads do not
// look, so the next effect sees a key at its first frame and ends at once.
TEST(EffectRuns, AnArrowKeysScanCodeEndsTheNextEffectAtItsFirstFrame) {
  program::StartUnits();
  vga::ResetRuntime();
  vga::ResetKeyboard();
  host::HeadlessHost host;
  vga::ScopedHost scope{&host};
  uint64_t keyAt = 0;
  uint16_t key = 0;
  host.OnFrame = [&](uint64_t n) {
    if (n == keyAt) vga::PushKey(key);
    if (n == 100) vga::RequestQuit();  // a run that never ends fails instead of hanging
  };
  const tv::TCollection& catalog = *shell::EffectCatalog();
  const int fire = program::FindEntry("FIRE");
  ASSERT_GE(fire, 0);

  keyAt = 3, key = vga::kbUp;
  shell::RunEffectAt(fire, catalog);
  EXPECT_EQ(host.Frames(), 3u);
  uint16_t code = 0;
  EXPECT_FALSE(vga::PollKey(code));  // the framework finds no key waiting

  keyAt = 0;
  shell::RunEffectAt(fire, catalog);
  EXPECT_EQ(host.Frames(), 4u) << "the second run did not end at its first frame";

  // The scan code is used up: the next run waits for a key of its own.
  keyAt = 8, key = ' ';
  shell::RunEffectAt(fire, catalog);
  EXPECT_EQ(host.Frames(), 8u);
  vga::ResetKeyboard();
  program::StartUnits();
}

}  // namespace
