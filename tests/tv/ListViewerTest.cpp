// The list viewer on a list longer than its view: which item the keys and
// the mouse focus, and when the view scrolls to keep it in sight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework.h"

namespace {

using namespace tv;

class TNumberList : public TListViewer {
 public:
  using TListViewer::TListViewer;
  std::string GetText(int item, int) override { return "item " + std::to_string(item); }
};

// Twenty items in a view of five rows, with the dialog's scroll bar.  The
// dialog stays in the desktop, so the screen shows it after a modal run.
class ListViewer : public tvtest::Framework {
 protected:
  static constexpr int Rows = 5;
  void SetUp() override {
    Framework::SetUp();
    dialog_ = new TDialog({0, 0, 40, 12}, "L");
    bar_ = dialog_->StandardScrollBar(sbVertical | sbHandleKeyboard);
    list_ = new TNumberList({2, 2, 30, 2 + Rows}, 1, nullptr, bar_);
    dialog_->Insert(list_);
    list_->SetRange(20);
    Desktop->Insert(dialog_);
  }
  // Runs the dialog over the queued input; the Esc queued last ends it.
  void Run() {
    Keys({kbEsc});
    EXPECT_EQ(Desktop->ExecView(dialog_), cmCancel);
  }
  // The text of the list's row r on the screen (the desktop starts at row 1).
  static std::string ListRow(int r) {
    const std::string s = Row(1 + 2 + r, 3, 7);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  TDialog* dialog_ = nullptr;
  TScrollBar* bar_ = nullptr;
  TListViewer* list_ = nullptr;
};

TEST_F(ListViewer, KeysMoveTheFocusAndScrollOnlyPastTheEdges) {
  const struct {
    uint16_t Key;
    int Focused, Top;
  } steps[] = {
      {kbDown, 1, 0},   {kbEnd, 4, 0},  // the last row of the page, no scrolling
      {kbDown, 5, 1},                   // one past the last visible row: one row of scroll
      {kbEnd, 5, 1},                    // already on the last row
      {kbHome, 1, 1},                   // the first row of the page
      {kbUp, 0, 0},                     // one above the first row
      {kbPgDn, 5, 1},   {kbPgDn, 10, 6},    {kbCtrlPgDn, 19, 15}, {kbDown, 19, 15},  // nothing past the last item
      {kbPgUp, 14, 14}, {kbCtrlPgUp, 0, 0}, {kbUp, 0, 0},
  };
  for (const auto& st : steps) {
    Keys({st.Key});
    Run();
    EXPECT_EQ(list_->Focused, st.Focused) << "key " << std::hex << st.Key;
    EXPECT_EQ(list_->TopItem, st.Top) << "key " << std::hex << st.Key;
    EXPECT_EQ(bar_->Value, st.Focused) << "key " << std::hex << st.Key;
    // What the view shows follows the top item.
    EXPECT_EQ(ListRow(0), "item " + std::to_string(st.Top));
    EXPECT_EQ(ListRow(Rows - 1), "item " + std::to_string(st.Top + Rows - 1));
  }
}

TEST_F(ListViewer, TheMouseFocusesARowAndDraggingBelowScrolls) {
  // A click on row 3 of the view.
  Mouse(5, 1 + 2 + 3, 1);
  Mouse(5, 1 + 2 + 3, 0);
  Run();
  EXPECT_EQ(list_->Focused, 3);
  EXPECT_EQ(list_->TopItem, 0);
  // Held and moved below the view, each move scrolls by one.
  Mouse(5, 1 + 2 + 4, 1);
  Mouse(5, 1 + 2 + 6, 1);
  Mouse(5, 1 + 2 + 7, 1);
  Mouse(5, 1 + 2 + 7, 0);
  Run();
  EXPECT_EQ(list_->Focused, 6);
  EXPECT_EQ(list_->TopItem, 2);
  EXPECT_EQ(ListRow(0), "item 2");
}

// The view scrolled away from the focus (a program set the top item): a key
// that lands on the focused item again brings it back into sight.
TEST_F(ListViewer, TheFocusedItemChosenAgainComesBackIntoView) {
  list_->FocusItemNum(19);
  ASSERT_EQ(list_->TopItem, 15);
  list_->TopItem = 0;
  Keys({kbDown});  // nothing past the last item: still 19
  Run();
  EXPECT_EQ(list_->Focused, 19);
  EXPECT_EQ(list_->TopItem, 15);
  EXPECT_EQ(ListRow(Rows - 1), "item 19");
}

}  // namespace
