// What the program prints is readable in the user's locale: UTF-8 as it is,
// another charset where it has the letters, else plain ASCII.
#include <gtest/gtest.h>

#include <string>

#include "cli/Locale.h"
#include "cli/RunVzt.h"

namespace {

TEST(Locale, TextIsGivenInACharsetThatCanShowIt) {
  const struct {
    const char* Text;
    const char* Charset;
    std::string Shown;
  } cases[] = {
      {"Показать ‘x’", "UTF-8", "Показать ‘x’"},
      {"Показать ‘x’", "utf8", "Показать ‘x’"},
      // KOI8-R has the letters (each one byte), not the quotes.
      {"Показать ‘x’", "KOI8-R", "\xf0\xcf\xcb\xc1\xda\xc1\xd4\xd8 'x'"},
      // ASCII: the quotes plain, the letters spelled in Latin ones.
      {"Показать ‘x’ — «Щука» ёж", "ANSI_X3.4-1968", "Pokazat 'x' - \"Shchuka\" ezh"},
      {"before ‘;’ token", "ANSI_X3.4-1968", "before ';' token"},
      // What neither can show is one '?' a character, never a '?' a byte.
      {"x ☃ y", "ANSI_X3.4-1968", "x ? y"},
      {"plain", "ANSI_X3.4-1968", "plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " in " + c.Charset);
    EXPECT_EQ(cli::InCharset(c.Text, c.Charset), c.Shown);
  }
}

// The program's own messages in the C locale hold no byte a terminal there
// would show as question marks; in a UTF-8 locale the Russian stays.
TEST(Locale, TheProgramsMessagesAreReadableInTheCLocale) {
  for (const char* args : {"--help", "--bogus", "--save NOPE", "--run NOPE"}) {
    SCOPED_TRACE(args);
    const clitest::Result r = clitest::Vzt(args, "LC_ALL=C ");
    EXPECT_FALSE(r.Out.empty());
    for (char ch : r.Out) ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << r.Out;
  }
  EXPECT_NE(clitest::Vzt("--help", "LC_ALL=C ").Out.find("(\"Pokazat opisanie\")"), std::string::npos);
  EXPECT_NE(clitest::Vzt("--help", "LC_ALL=C.UTF-8 ").Out.find("(\"Показать описание\")"), std::string::npos);
}

}  // namespace
