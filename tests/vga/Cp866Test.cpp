// Code page 866 conversions.
#include <gtest/gtest.h>

#include "vga/Cp866.h"

namespace {

TEST(Cp866, LiteralsConvertAtCompileTime) {
  constexpr std::string_view s = "Ёж ░ и №"_866;
  static_assert(s.size() == 8);
  EXPECT_EQ(s, std::string_view("\xF0\xA6\x20\xB0\x20\xA8\x20\xFC", 8));
  EXPECT_EQ("Базовые эффекты."_866.size(), 16u);
}

TEST(Cp866, RoundTripsThroughUtf8) {
  std::string all;
  for (int c = 0x20; c < 0x100; ++c) all += static_cast<char>(c);
  EXPECT_EQ(vga::Utf8ToCp866(vga::Cp866ToUtf8(all)), all);
  EXPECT_EQ(vga::Utf8ToCp866("日"), "?");               // not in the code page
  EXPECT_EQ(vga::Cp866ToUtf8("\x10\x1E", true), "►▲");  // glyphs the screen shows
}

}  // namespace
