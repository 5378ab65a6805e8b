// The framework on its own: drawing and clipping, word wrap, menus, the
// default button, dragging, scrolling, palettes and the driver services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework.h"
#include "vga/Runtime.h"

namespace {

using namespace tv;
using tvtest::Framework;

// --- Static text wraps at word boundaries.

struct WrapCase {
  const char* Text;
  int Width;
  std::vector<std::string> Rows;
};

TEST_F(Framework, StaticTextWordWrap) {
  const WrapCase cases[] = {
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc    "}},
      {"aaa bbb ccc", 8, {"aaa bbb ", "ccc     "}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij  "}},  // a word wider than the view is cut
      {"ab   cd", 3, {"ab ", "cd "}},               // spaces at a break are dropped
      {"ab\rcd ef", 5, {"ab   ", "cd ef"}},         // CR ends a line
      {"\x03" "ab", 6, {"  ab  ", "      "}},       // centred
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.Text);
    auto* t = new TStaticText({0, 0, c.Width, static_cast<int>(c.Rows.size())}, c.Text);
    Desktop->Insert(t);
    for (std::size_t y = 0; y < c.Rows.size(); ++y) EXPECT_EQ(Row(1 + static_cast<int>(y), 0, c.Width), c.Rows[y]);
    delete t;
  }
}

// --- Views in front are not overwritten; shadows darken what lies under them.

TEST_F(Framework, BackViewDrawsAroundFrontViewAndItsShadow) {
  auto* back = new TWindow({0, 0, 30, 10}, "B", 0);
  auto* front = new TWindow({10, 3, 20, 7}, "F", 0);
  Desktop->Insert(back);
  Desktop->Insert(front);
  const std::string frontRow = Row(1 + 3, 10, 10);
  back->DrawView();
  EXPECT_EQ(Row(1 + 3, 10, 10), frontRow);
  EXPECT_EQ(Attr(20, 1 + 4), ShadowAttr);  // right of the front window
  EXPECT_EQ(Attr(12, 1 + 7), ShadowAttr);  // below it
  EXPECT_NE(Attr(11, 1 + 7), ShadowAttr);
  EXPECT_NE(Attr(20, 1 + 3), ShadowAttr);
  // Outside the front window the back one shows its own frame.
  EXPECT_EQ(Row(1, 0, 1), "┌");  // single lines: it is not the active window
}

// --- Menu boxes fit their items.

TEST_F(Framework, MenuBoxFitsWidthAndHeight) {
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

TEST_F(Framework, MenuBoxExecuteSkipsSeparatorsAndReturnsTheCommand) {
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

// --- Dialogs: the default button, Tab order, Esc, the close icon, dragging.

class DialogTest : public Framework {
 protected:
  void SetUp() override {
    Framework::SetUp();
    dialog_ = new TDialog({10, 2, 60, 14}, "D");
    dialog_->Insert(new TButton({2, 8, 14, 10}, "Yes", cmYes, bfDefault));
    dialog_->Insert(new TButton({16, 8, 28, 10}, "No", cmNo, bfNormal));
    TScrollBar* bar = dialog_->StandardScrollBar(sbVertical | sbHandleKeyboard);
    list_ = new TListBox({2, 2, 40, 6}, 1, bar);
    dialog_->Insert(list_);
  }
  void TearDown() override {
    delete dialog_;
    Framework::TearDown();
  }
  uint16_t Exec() { return Desktop->ExecView(dialog_); }

  TDialog* dialog_ = nullptr;
  TListBox* list_ = nullptr;
};

TEST_F(DialogTest, EnterPressesTheFocusedOrElseTheDefaultButton) {
  const struct {
    std::vector<uint16_t> Keys;
    uint16_t Result;
  } cases[] = {
      {{kbEnter}, cmYes},                    // the list is focused: the bfDefault button
      {{kbTab, kbEnter}, cmYes},             // the default button itself
      {{kbTab, kbTab, kbEnter}, cmNo},       // a focused button is the default one
      {{kbShiftTab, kbEnter}, cmNo},         // backwards, over the scroll bar
      {{kbTab, kbTab, kbTab, kbEnter}, cmYes},  // back on the list: the default again
      {{kbTab, kbTab, kbSpace}, cmNo},
      {{kbEsc}, cmCancel},
      {{kbAltF3}, cmCancel},
  };
  for (const auto& c : cases) {
    for (uint16_t k : c.Keys) vga::PushKey(k);
    EXPECT_EQ(Exec(), c.Result);
    // Focus goes back to the list for the next case.
    list_->Focus();
  }
}

TEST_F(DialogTest, CloseIconAndButtonClicks) {
  Mouse(10 + 3, 1 + 2, 1);
  Mouse(10 + 3, 1 + 2, 0);
  EXPECT_EQ(Exec(), cmCancel);
  Mouse(10 + 16 + 4, 1 + 2 + 8, 1);
  Mouse(10 + 16 + 4, 1 + 2 + 8, 0);
  EXPECT_EQ(Exec(), cmNo);
  // Released off the button: nothing pressed; Esc ends the run.
  Mouse(10 + 16 + 4, 1 + 2 + 8, 1);
  Mouse(70, 20, 0);
  vga::PushKey(kbEsc);
  EXPECT_EQ(Exec(), cmCancel);
}

TEST_F(DialogTest, DraggingTheTitleRowMovesTheDialog) {
  Mouse(10 + 20, 1 + 2, 1);
  Mouse(10 + 25, 1 + 6, 1);
  Mouse(10 + 25, 1 + 6, 0);
  vga::PushKey(kbEsc);
  EXPECT_EQ(Exec(), cmCancel);
  EXPECT_EQ(dialog_->Origin, (TPoint{15, 6}));
  // The top may not leave the desktop.
  Mouse(15 + 20, 1 + 6, 1);
  Mouse(15 + 20, 0, 1);
  Mouse(15 + 20, 0, 0);
  vga::PushKey(kbEsc);
  Exec();
  EXPECT_EQ(dialog_->Origin.Y, 0);
}

TEST_F(DialogTest, QuitEndsTheModalRun) {
  vga::RequestQuit();
  EXPECT_EQ(Exec(), cmCancel);
}

// --- Scroller and scroll bar: the keys the scroller leaves reach the bar.

TEST_F(Framework, ScrollerFollowsItsKeyboardScrollBar) {
  auto* w = new TWindow({0, 0, 40, 12}, "S", 0);
  TScrollBar* bar = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  auto* s = new TScroller({1, 1, 39, 11}, nullptr, bar);
  w->Insert(s);
  s->SetLimit(0, 100);
  Desktop->Insert(w);
  EXPECT_EQ(bar->Max, 90);
  EXPECT_EQ(bar->PgStep, 9);
  const struct {
    uint16_t Key;
    int DeltaY;
  } steps[] = {{kbDown, 1}, {kbDown, 2}, {kbPgDn, 11}, {kbUp, 10}, {kbCtrlPgDn, 90},
               {kbPgDn, 90}, {kbHome, 0}, {kbUp, 0}};
  for (const auto& st : steps) {
    TEvent e;
    e.What = evKeyDown;
    e.KeyCode = st.Key;
    w->HandleEvent(e);
    EXPECT_EQ(s->Delta.Y, st.DeltaY) << st.Key;
  }
}

// --- Palettes resolve up the owner chain.

class TBlueDialog : public TDialog {
 public:
  using TDialog::TDialog;
  TPalette GetPalette() const override { return cpBlueDialog; }
};

TEST_F(Framework, ColoursMapThroughOwnersToTheApplicationPalette) {
  auto* d = new TBlueDialog({0, 0, 30, 10}, "P");
  auto* s = new TScroller({1, 1, 29, 9}, nullptr, nullptr);
  d->Insert(s);
  Desktop->Insert(d);
  // Scroller colour 1 is window entry 6, the blue dialog's application
  // entry 69: yellow on blue; colour 2 (entry 70) grey on blue.
  EXPECT_EQ(s->GetColor(1), 0x1E);
  EXPECT_EQ(s->GetColor(0x0201), 0x171E);
  EXPECT_EQ(s->GetColor(3), ErrorAttr);  // outside the scroller's two entries
  auto* g = new TDialog({0, 0, 30, 10}, "G");
  auto* t = new TStaticText({1, 1, 29, 2}, "x");
  g->Insert(t);
  Desktop->Insert(g);
  EXPECT_EQ(t->GetColor(1), 0x70);  // static text in a gray dialog: black on grey
  EXPECT_EQ(Attr(1, 1 + 1), t->GetColor(1));
}

// --- The driver services.

TEST_F(Framework, DriverServicesSuspendAndResume) {
  EXPECT_TRUE(vga::MousePointerShown());
  EXPECT_FALSE(vga::Cursor().Visible);
  DoneEvents();
  EXPECT_FALSE(vga::MousePointerShown());
  DoneVideo();
  for (int i = 0; i < 80 * 25; ++i) ASSERT_EQ(vga::TextScreen()[i].Char, ' ');
  EXPECT_TRUE(vga::Cursor().Visible);  // the cursor found at start-up comes back
  vga::SetVideoMode(0x13);
  InitVideo();
  EXPECT_EQ(vga::VideoMode(), 3);
  EXPECT_EQ(ScreenWidth(), 80);
  EXPECT_EQ(ScreenHeight(), 25);
  InitEvents();
  EXPECT_TRUE(vga::MousePointerShown());
}

TEST_F(Framework, MouseSnapshotsBecomeEvents) {
  Mouse(3, 4, 0);
  Mouse(3, 4, 1);
  Mouse(5, 4, 1);
  Mouse(5, 4, 0);
  Mouse(5, 4, 0);
  const uint16_t expected[] = {evMouseMove, evMouseDown, evMouseMove, evMouseUp};
  for (uint16_t what : expected) {
    TEvent e;
    GetMouseEvent(e);
    EXPECT_EQ(e.What, what);
  }
  TEvent e;
  GetMouseEvent(e);
  EXPECT_EQ(e.What, evNothing);  // an unchanged snapshot is no event
  DoneEvents();
  Mouse(1, 1, 1);
  GetMouseEvent(e);
  EXPECT_EQ(e.What, evNothing);  // stopped events deliver nothing
}

}  // namespace
