/*
 * Checks a parser that reads a numbered list of suggested code edits from a source text's leading
 * comment, and the function that applies one of them. The parser returns the items together with
 * its errors. An item and the same full text then go to the applying function, which fills in a
 * changed copy, or returns false with a message. Malformed items are caught while parsing, whereas
 * edits that don't fit the code are found only when applied.
 */
#include "shell/TryItems.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A small source in the archive's form (CR LF, a space before each line end).
std::string Archived(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string(" \r\n") : std::string(1, c);
  return out;
}

const std::string Source =
    "// DEMO - a test.\n"
    "//\n"
    "// Try:\n"
    "//   1. `x + 1` -> `x + 2` in Step: faster.\n"
    "//   2. `  Step(a);` -> `` and `int a = 3;` -> `int a = 7;` (frame 31):\n"
    "//      nothing moves,\n"
    "//      in two lines.\n"
    "#include \"DEMOVGA.h\"\n"
    "\n"
    "int Step(int x) {\n"
    "  return x + 1;\n"
    "}\n"
    "\n"
    "int Other(int x) {\n"
    "  return x + 1;\n"
    "}\n"
    "\n"
    "void Run() {\n"
    "  int a = 3;\n"
    "  Step(a);\n"
    "}\n";

TEST(TryItems, ReadAsTheyAreWrittenInEitherLineEnd) {
  for (const std::string& text : {Source, Archived(Source)}) {
    const shell::TTryList list = shell::ParseTries(text);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(list.Errors.empty()) << list.Errors.front();
    ASSERT_EQ(list.Items.size(), 2u);
    const shell::TTryItem& first = list.Items[0];
    // Lines count from 1: two comment lines and the "Try:" heading come before item 1.
    EXPECT_EQ(first.Line, 4);
    ASSERT_EQ(first.Changes.size(), 1u);
    EXPECT_EQ(first.Changes[0].Text, "x + 1");
    EXPECT_EQ(first.Changes[0].Replacement, "x + 2");
    EXPECT_EQ(first.Changes[0].Function, "Step");
    // An item that names no frame gets 60.
    EXPECT_EQ(first.Frame, 60u);
    EXPECT_EQ(first.Says, "faster.");
    const shell::TTryItem& second = list.Items[1];
    ASSERT_EQ(second.Changes.size(), 2u);
    EXPECT_EQ(second.Changes[0].Replacement, "");
    EXPECT_EQ(second.Changes[1].Text, "int a = 3;");
    EXPECT_EQ(second.Frame, 31u);
    // The continuation line is joined to the first with a single space.
    EXPECT_EQ(second.Says, "nothing moves, in two lines.");
    EXPECT_EQ(shell::TryLabel(first), "x + 2");
    // An empty first replacement is labelled by the text it removes, without its leading spaces.
    EXPECT_EQ(shell::TryLabel(second), "without Step(a);");
  }
}

TEST(TryItems, ApplyWhereTheySayAndNowhereElse) {
  const shell::TTryList list = shell::ParseTries(Source);
  ASSERT_EQ(list.Items.size(), 2u);
  std::string variant, error;
  ASSERT_TRUE(shell::ApplyTry(Source, list.Items[0], variant, error)) << error;
  // `x + 1` stands in both Step and Other; "in Step" makes it unique and leaves Other as it was.
  EXPECT_NE(variant.find("int Step(int x) {\n  return x + 2;"), std::string::npos);
  EXPECT_NE(variant.find("int Other(int x) {\n  return x + 1;"), std::string::npos);
  // The list itself is no code: its own copy of a text is not counted.
  ASSERT_TRUE(shell::ApplyTry(Source, list.Items[1], variant, error)) << error;
  // Both changes of the item are applied. Removing `  Step(a);` leaves its line end behind, hence
  // the blank line before the brace.
  EXPECT_NE(variant.find("  int a = 7;\n\n}"), std::string::npos);
  EXPECT_NE(variant.find("`  Step(a);` -> ``"), std::string::npos);
}

TEST(TryItems, ThatMissOrMatchTwiceSaySo) {
  struct Case {
    const char* Item;
    const char* Error;
  } cases[] = {
      {"`x + 1` -> `x + 2`: twice.", "`x + 1` occurs 2 times in the code, not once"},
      {"`x + 9` -> `x + 2` in Step: missed.", "`x + 9` occurs 0 times in Step, not once"},
      {"`x + 1` -> `x + 2` in Gone: no such.", "no function Gone in the code"},
  };
  for (const Case& c : cases) {
    // Starting at the #include drops Source's own list, so the case's item is the only one.
    const std::string text = "// Try:\n//   1. " + std::string(c.Item) + "\n" + Source.substr(Source.find("#include"));
    const shell::TTryList list = shell::ParseTries(text);
    ASSERT_EQ(list.Items.size(), 1u) << c.Item;
    std::string variant, error;
    EXPECT_FALSE(shell::ApplyTry(text, list.Items[0], variant, error)) << c.Item;
    EXPECT_NE(error.find(c.Error), std::string::npos) << error;
  }
}

TEST(TryItems, ThatCannotBeReadAreErrorsWithTheirLine) {
  struct Case {
    const char* Item;
    const char* Error;
  } cases[] = {
      {"//   1. Random(8) in AddSparks: fewer.", "line 2: item 1: expected a text in backquotes"},
      {"//   1. `a` as `b`: no arrow.", "line 2: item 1: expected -> and the replacement"},
      {"//   1. `a` -> `b` (frame x): bad frame.", "line 2: item 1: expected a frame number"},
      {"//   1. `a` -> `b`", "line 2: item 1: expected \": \""},
      {"//   2. `a` -> `b`: skips one.", "line 2: item 2 where 1 was due"},
  };
  for (const Case& c : cases) {
    const shell::TTryList list = shell::ParseTries("// Try:\n" + std::string(c.Item) + "\nint a;\n");
    ASSERT_FALSE(list.Errors.empty()) << c.Item;
    EXPECT_NE(list.Errors[0].find(c.Error), std::string::npos) << list.Errors[0];
  }
  // A text without a "Try:" heading is valid and gives no error.
  EXPECT_TRUE(shell::ParseTries("// no list\nint a;\n").Errors.empty());
}

}  // namespace
