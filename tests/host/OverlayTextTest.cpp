// A message laid out for the overlay's rows: all of it there to read,
// wrapped where a reader expects, in quotes any terminal shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/OverlayText.h"

namespace {

// Feeds messages to host::WrapMessage and compares the rows it returns with those expected.
// Messages go in as UTF-8 and rows come out as UTF-32, so a letter beyond ASCII is one element of
// its row.
struct WrapCase {
  const char* What;
  const char* Message;
  std::size_t Width, Rows;
  std::vector<std::u32string> Want;
};

// The dots count towards the width: at 5 columns and 2 rows, the second row keeps two letters of
// its word and gives the other three places to the dots.
TEST(OverlayText, MessagesWrapAtSpacesKeepTheirLinesAndShowPlainQuotes) {
  const std::vector<WrapCase> cases = {
      {"fits", "FIRE:92: error", 20, 4, {U"FIRE:92: error"}},
      {"wrapped at the last space that fits",
       "FIRE:92: 'oops' does not name a type",
       16,
       4,
       {U"FIRE:92: 'oops'", U"does not name a", U"type"}},
      {"a word longer than a row is cut",
       "x:1: aaaaaaaaaaaaaaaaaaaaaaaaa",
       10,
       4,
       {U"x:1:", U"aaaaaaaaaa", U"aaaaaaaaaa", U"aaaaa"}},
      {"its own line breaks kept", "first\nsecond", 20, 4, {U"first", U"second"}},
      {"typographic quotes made plain", "\u2018oops\u2019 \u201Cx\u201D", 20, 4, {U"'oops' \"x\""}},
      {"letters beyond ASCII kept",
       "FIRE ended at frame 100 \u2014 \u0444",
       40,
       4,
       {U"FIRE ended at frame 100 \u2014 \u0444"}},
      {"more than fits ends in dots", "one two three four", 5, 2, {U"one", U"tw..."}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(host::WrapMessage(c.Message, c.Width, c.Rows), c.Want);
  }
}

}  // namespace
