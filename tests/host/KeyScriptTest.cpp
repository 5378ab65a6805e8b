// Key scripts: every word a script may hold, and the words it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/KeyScript.h"
#include "vga/Keys.h"

namespace {

using host::ScriptItem;

// Runs scripts through host::ParseKeyScript and compares the items it returns, or the word its
// error names. Key and Click build the expected items and leave the other fields at their
// defaults, which Same compares too, so a stray coordinate on a keystroke fails. A script is taken
// whole or not at all.
ScriptItem Key(uint16_t code) {
  ScriptItem i;
  i.Key = code;
  return i;
}
ScriptItem Click(int16_t x, int16_t y, bool twice = false) {
  ScriptItem i;
  i.IsClick = true;
  i.Double = twice;
  i.X = x;
  i.Y = y;
  return i;
}

// The sizes must agree first, since one index then runs over both lists.
bool Same(const std::vector<ScriptItem>& a, const std::vector<ScriptItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].IsClick != b[i].IsClick || a[i].Double != b[i].Double || a[i].Key != b[i].Key || a[i].X != b[i].X ||
        a[i].Y != b[i].Y)
      return false;
  return true;
}

// A key's high byte is its scan code and its low byte the character: Enter is 1Ch and 0Dh, so
// 1C0Dh. Keys without a character, such as Up, have 0 in the low byte.
TEST(KeyScript, WordsBecomeKeystrokesAndClicks) {
  const struct {
    const char* Script;
    std::vector<ScriptItem> Items;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"Enter Esc Tab Shift-Tab Space Backspace",
       {Key(0x1C0D), Key(0x011B), Key(0x0F09), Key(0x0F00), Key(0x3920), Key(0x0E08)}},
      {"Up Down Left Right Home End PgUp PgDn",
       {Key(0x4800), Key(0x5000), Key(0x4B00), Key(0x4D00), Key(0x4700), Key(0x4F00), Key(0x4900), Key(0x5100)}},
      {"F1 F2 F10 F11 F12", {Key(0x3B00), Key(0x3C00), Key(0x4400), Key(0x8500), Key(0x8600)}},
      {"  Down   Enter  ", {Key(0x5000), Key(0x1C0D)}},  // any run of spaces between words
      {"Alt-X Alt-x Alt-A Alt-Z", {Key(0x2D00), Key(0x2D00), Key(0x1E00), Key(0x2C00)}},
      {"a Q 7 0 ,", {Key(0x1E61), Key(0x1051), Key(0x0837), Key(0x0B30), Key(0x002C)}},
      {"ф Ё", {Key(0x00E4), Key(0x00F0)}},  // CP866 characters, no scan code
      {"Click:0,0 Click:79,24 Click:12,3", {Click(0, 0), Click(79, 24), Click(12, 3)}},
      {"DoubleClick:20,5", {Click(20, 5, true)}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto items = host::ParseKeyScript(c.Script, error);
    // Asks whether a list came back, not whether it holds anything: a blank script succeeds with
    // no items.
    ASSERT_TRUE(items) << c.Script << ": " << error;
    EXPECT_TRUE(Same(*items, c.Items)) << c.Script;
    EXPECT_TRUE(error.empty());
  }
}

TEST(KeyScript, AnUnknownWordRefusesTheWholeScriptAndIsNamed) {
  for (const char* word : {"Bogus", "enter", "F13", "F0", "Alt-1", "Alt-", "Alt-XY", "ab", "€", "Click:80,0",
                           "Click:0,25", "Click:-1,0", "Click:3", "Click:1,2x", "Click:,2", "Click:1,"}) {
    std::string error;
    // The good words on both sides show that neither the start nor the rest of the script is kept.
    const std::string script = std::string("Enter ") + word + " Esc";
    EXPECT_FALSE(host::ParseKeyScript(script, error)) << word;
    // Searching with the quotes makes sure the whole word is named, not a chance match for a short
    // one like ab.
    EXPECT_NE(error.find(std::string("'") + word + "'"), std::string::npos) << error;
  }
}

}  // namespace
