// The display adapter: the DAC port rule, the BIOS palette, mode switches.
#include <gtest/gtest.h>

#include <cstring>

#include "vga/Adapter.h"
#include "DEMOVGA.h"
#include "vga/Fonts.h"

namespace {

// Drives the display adapter through SetPal, raw port writes and SetVideoMode, then reads the
// result back from the DAC and the screen memories. That state is shared by the whole process, so
// the fixture resets it before each of its tests. The font test only reads glyph tables and runs
// without the fixture.
struct Rgb {
  int R, G, B;
};

Rgb Entry(int i) { return {vga::Dac()[3 * i], vga::Dac()[3 * i + 1], vga::Dac()[3 * i + 2]}; }

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override { vga::ResetAdapter(); }
};

TEST_F(AdapterTest, SetPalTakesLowBytesAndTheDacKeepsSixBits) {
  SetPal(300, 70, 0, 0);  // index 300 -> 44, red 70 -> 6
  EXPECT_EQ(Entry(44).R, 6);
  EXPECT_EQ(Entry(44).G, 0);
  // A level above 63 wraps instead of saturating: 127 & 63 and 255 & 63 are both 63, but 64 & 63
  // is 0.
  SetPal(1, 64, 127, 255);  // 64 shows as 0
  EXPECT_EQ(Entry(1).R, 0);
  EXPECT_EQ(Entry(1).G, 63);
  EXPECT_EQ(Entry(1).B, 63);
}

TEST_F(AdapterTest, DacIndexAdvancesAfterEveryTripleAndWrapsAt256) {
  vga::PortOut(0x3C8, 254);
  // Nine writes fill three entries: 1 to 3 go to 254, 4 to 6 to 255, and 7 to 9 to entry 0 after
  // the wrap.
  for (int v = 1; v <= 9; ++v) vga::PortOut(0x3C9, static_cast<uint8_t>(v));
  EXPECT_EQ(Entry(254).R, 1);
  EXPECT_EQ(Entry(255).B, 6);
  EXPECT_EQ(Entry(0).R, 7);
  EXPECT_EQ(Entry(0).B, 9);
  // A new index restarts the triple.
  vga::PortOut(0x3C8, 10);
  // A lone red byte must reach the DAC at once, as entry 10 never gets its green and blue.
  vga::PortOut(0x3C9, 33);
  vga::PortOut(0x3C8, 20);
  vga::PortOut(0x3C9, 44);
  EXPECT_EQ(Entry(10).R, 33);
  EXPECT_EQ(Entry(20).R, 44);
}

TEST_F(AdapterTest, ModeSwitchLoadsTheBiosPalette) {
  // Entry 0 is made white first, so finding it black below shows that the switch reloaded it.
  SetPal(0, 63, 63, 63);
  vga::SetVideoMode(0x13);
  struct Check {
    int Index;
    Rgb Colour;
  };
  const Check checks[] = {
      {0, {0, 0, 0}},      {6, {42, 21, 0}},   {9, {21, 21, 63}},  {15, {63, 63, 63}}, {16, {0, 0, 0}},
      {23, {24, 24, 24}},  {31, {63, 63, 63}}, {32, {0, 0, 63}},   {36, {63, 0, 63}},  {44, {63, 63, 0}},
      {55, {0, 16, 63}},   {56, {31, 31, 63}}, {80, {45, 45, 63}}, {104, {0, 0, 28}},  {176, {0, 0, 16}},
      {247, {11, 12, 16}}, {248, {0, 0, 0}},   {255, {0, 0, 0}},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(Entry(c.Index).R, c.Colour.R);
    EXPECT_EQ(Entry(c.Index).G, c.Colour.G);
    EXPECT_EQ(Entry(c.Index).B, c.Colour.B);
  }
}

TEST_F(AdapterTest, ModeSwitchesClearTheirScreens) {
  vga::SetVideoMode(0x13);
  vga::VgaSeg()[0] = 5;
  vga::VgaSeg()[65535] = 5;
  // Setting the mode already in force must still clear all 65,536 bytes, beyond the 64,000 of the
  // picture.
  vga::SetVideoMode(0x13);
  EXPECT_EQ(vga::VgaSeg()[0], 0);
  EXPECT_EQ(vga::VgaSeg()[65535], 0);
  vga::TextScreen()[79] = {'X', 0x1F};
  vga::SetVideoMode(3);
  EXPECT_EQ(vga::VideoMode(), 3);
  EXPECT_EQ(vga::TextScreen()[79].Char, ' ');
  EXPECT_EQ(vga::TextScreen()[79].Attr, 0x07);
}

TEST(Fonts, RomFontsAreCodePage437AndTheTextFontIs866) {
  const uint8_t* rom16 = vga::RomFont(6);
  const uint8_t* rom8 = vga::RomFont(3);
  ASSERT_NE(rom16, nullptr);
  ASSERT_NE(rom8, nullptr);
  EXPECT_EQ(vga::RomFont(4), nullptr);
  auto blank = [](const uint8_t* glyph, int rows) {
    for (int r = 0; r < rows; ++r)
      if (glyph[r]) return false;
    return true;
  };
  // A glyph starts at its code times its height: 'A' (65) is at byte 1040 with 16 rows, 520 with
  // 8.
  EXPECT_TRUE(blank(rom16 + 16 * ' ', 16));
  EXPECT_FALSE(blank(rom16 + 16 * 'A', 16));
  EXPECT_FALSE(blank(rom8 + 8 * 'A', 8));
  // 80h is a Cyrillic capital A in the text font and C-cedilla in the ROM.
  const uint8_t* text = vga::TextFont();
  EXPECT_NE(0, std::memcmp(text + 16 * 0x80, rom16 + 16 * 0x80, 16));
  // The full block is the same in both.
  EXPECT_EQ(0, std::memcmp(text + 16 * 0xDB, rom16 + 16 * 0xDB, 16));
}

}  // namespace
