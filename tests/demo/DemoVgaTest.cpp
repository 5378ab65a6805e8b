// The demo base: the virtual screen, Flip, the heap discipline of a run.
#include <gtest/gtest.h>

#include <cstring>

#include "program/Catalog.h"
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
  const program::Frame& f = *frame;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; x += 53) ASSERT_EQ(f.Pixels[320 * y + x], y) << x << "," << y;
  EXPECT_EQ(f.Dac[0] + f.Dac[1] + f.Dac[2], 0);                 // row 0 black
  EXPECT_EQ(f.Dac[45] + f.Dac[46] + f.Dac[47], 3 * 63);         // row 15 white
  EXPECT_EQ(std::memcmp(f.Dac.data(), vga::DefaultPalette().data(), 768), 0);
}

}  // namespace
