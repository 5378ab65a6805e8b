// Dialogs and their controls: static text wrapping, the default button, Tab
// order, Esc, the close icon and dragging.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework.h"
#include "tv/MsgBox.h"

namespace {

using namespace tv;

class StaticText : public tvtest::Framework {};

// --- Static text wraps at word boundaries.

struct WrapCase {
  const char* Text;
  int Width;
  std::vector<std::string> Rows;
};

TEST_F(StaticText, WrapsAtWordBoundaries) {
  const WrapCase cases[] = {
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc    "}},
      {"aaa bbb ccc", 8, {"aaa bbb ", "ccc     "}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij  "}},  // a word wider than the view is cut
      {"ab   cd", 3, {"ab ", "cd "}},               // spaces at a break are dropped
      {"ab\rcd ef", 5, {"ab   ", "cd ef"}},         // CR ends a line
      {"\x03"
       "ab",
       6,
       {"  ab  ", "      "}},  // centred
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.Text);
    auto* t = new TStaticText({0, 0, c.Width, static_cast<int>(c.Rows.size())}, c.Text);
    Desktop->Insert(t);
    for (std::size_t y = 0; y < c.Rows.size(); ++y) EXPECT_EQ(Row(1 + static_cast<int>(y), 0, c.Width), c.Rows[y]);
    delete t;
  }
}

// --- Dialogs: the default button, Tab order, Esc, the close icon, dragging.

class Dialog : public tvtest::Framework {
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

TEST_F(Dialog, EnterPressesTheFocusedOrElseTheDefaultButton) {
  const struct {
    std::vector<uint16_t> Keys;
    uint16_t Result;
  } cases[] = {
      {{kbEnter}, cmYes},                       // the list is focused: the bfDefault button
      {{kbTab, kbEnter}, cmYes},                // the default button itself
      {{kbTab, kbTab, kbEnter}, cmNo},          // a focused button is the default one
      {{kbShiftTab, kbEnter}, cmNo},            // backwards, over the scroll bar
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

TEST_F(Dialog, CloseIconAndButtonClicks) {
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

TEST_F(Dialog, DraggingTheTitleRowMovesTheDialog) {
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

TEST_F(Dialog, QuitEndsTheModalRun) {
  vga::RequestQuit();
  EXPECT_EQ(Exec(), cmCancel);
}

// --- A Yes/No box: "No" is focused; Left and Right move between the two
// buttons and Enter presses the focused one.
class MessageBoxKeys : public tvtest::Framework {};

TEST_F(MessageBoxKeys, LeftAndRightMoveBetweenYesAndNo) {
  const struct {
    std::vector<uint16_t> Keys;
    uint16_t Result;
  } cases[] = {
      {{kbEnter}, cmNo},
      {{kbLeft, kbEnter}, cmYes},
      {{kbRight, kbEnter}, cmYes},  // round from the last button to the first
      {{kbLeft, kbRight, kbEnter}, cmNo},
      {{kbLeft, kbLeft, kbEnter}, cmNo},
      {{kbLeft, kbEsc}, cmCancel},
  };
  for (const auto& c : cases) {
    for (uint16_t k : c.Keys) vga::PushKey(k);
    EXPECT_EQ(MessageBox("Q", "Replace it?", TMsgButtons::YesNo), c.Result) << c.Keys.size() << " keys";
  }
}

}  // namespace
