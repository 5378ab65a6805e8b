// The keystroke tables: letter keys by their place on the PC keyboard, and
// the keystroke a plain character makes.
#include <gtest/gtest.h>

#include <string_view>

#include "vga/Keys.h"

namespace {

// The letter rows of the keyboard and the scan code of each row's first key;
// along a row the scan codes count up by one.
TEST(Keys, LettersTakeTheScanCodesOfTheirKeys) {
  const struct {
    std::string_view Row;
    uint8_t First;
  } rows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
  int letters = 0;
  for (const auto& r : rows)
    for (std::size_t i = 0; i < r.Row.size(); ++i) {
      const char upper = r.Row[i], lower = static_cast<char>(upper - 'A' + 'a');
      const uint8_t scan = static_cast<uint8_t>(r.First + i);
      EXPECT_EQ(vga::LetterScanCode(upper), scan) << upper;
      EXPECT_EQ(vga::LetterScanCode(lower), scan) << lower;
      EXPECT_EQ(vga::AltLetterKey(lower), scan << 8) << lower;
      EXPECT_EQ(vga::CharKey(static_cast<uint8_t>(lower)), scan << 8 | lower) << lower;
      EXPECT_EQ(vga::CharKey(static_cast<uint8_t>(upper)), scan << 8 | upper) << upper;
      ++letters;
    }
  EXPECT_EQ(letters, 26);
  for (char c : {'1', '@', '[', '`', '{', ' '}) EXPECT_EQ(vga::LetterScanCode(c), 0) << c;
  EXPECT_EQ(vga::AltLetterKey('x'), vga::kbAltX);
}

TEST(Keys, CharactersMakeTheirKeystrokes) {
  const struct {
    uint8_t Char;
    uint16_t Key;
  } cases[] = {
      {'1', 0x0231},       {'2', 0x0332},        {'9', 0x0A39},      {'0', 0x0B30},  // the digit row
      {' ', vga::kbSpace}, {'\r', vga::kbEnter}, {'\t', vga::kbTab}, {8, vga::kbBack},
      {27, vga::kbEsc},    {',', 0x002C},        {'!', 0x0021},      {0xE4, 0x00E4},  // no scan code for these
  };
  for (const auto& c : cases) EXPECT_EQ(vga::CharKey(c.Char), c.Key) << int(c.Char);
}

}  // namespace
