// The menu box: its size from its items, and running it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework.h"

namespace {

using namespace tv;

class MenuBox : public tvtest::Framework {};

// --- Menu boxes fit their items.

TEST_F(MenuBox, FitsWidthAndHeight) {
  struct Case {
    TRect Given;
    std::vector<std::string> Names;
    TRect Expected;
  } cases[] = {
      {{1, 5, 32, 19}, {"abc", "", "abcdefghij"}, {1, 5, 17, 10}},
      {{1, 5, 8, 7}, {"abc"}, {-2, 4, 8, 7}},  // too small: the far corner stays
  };
  for (const Case& c : cases) {
    TMenuItem* items = nullptr;
    for (auto it = c.Names.rbegin(); it != c.Names.rend(); ++it)
      items = it->empty() ? NewLine(items) : NewItem(*it, "", 0, 100, 0, items);
    TMenuPopup box(c.Given, NewMenu(items));
    EXPECT_EQ(box.GetBounds(), c.Expected);
  }
}

TEST_F(MenuBox, ExecuteSkipsSeparatorsAndReturnsTheCommand) {
  auto* box = new TMenuPopup({0, 0, 30, 20},
                             NewMenu(NewItem("one", "", 0, 201, 0, NewLine(NewItem("two", "", 0, 202, 0, nullptr)))));
  Desktop->Insert(box);
  Keys({kbDown, kbEnter});
  EXPECT_EQ(box->Execute(), 202);
  Keys({kbDown, kbEnter});  // wraps round to the first item
  EXPECT_EQ(box->Execute(), 201);
  Keys({kbEsc});
  EXPECT_EQ(box->Execute(), 0);
  // A click on an item chooses it; a press outside leaves the box.
  Mouse(4, 1 + 3, 1);
  Mouse(4, 1 + 3, 0);
  EXPECT_EQ(box->Execute(), 202);
  Mouse(60, 20, 1);
  EXPECT_EQ(box->Execute(), 0);
  // Any command but cmMenu leaves it too (Alt-X through the status line).
  Keys({kbF10, kbAltX});
  EXPECT_EQ(box->Execute(), 0);
  Application->Pending.What = evNothing;  // the cmQuit it posted again
  // With nothing left to read, the host ends the program: the box gives up.
  EXPECT_EQ(box->Execute(), 0);
  EXPECT_TRUE(vga::QuitRequested());
}

}  // namespace
