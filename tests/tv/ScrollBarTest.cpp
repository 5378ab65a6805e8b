// The scroll bar and the mouse: the arrows, the page zones either side of
// the thumb, dragging the thumb, and where the thumb is drawn for a value.
#include <gtest/gtest.h>

#include <vector>

#include "Framework.h"

namespace {

using namespace tv;

// A vertical bar of ten rows (an arrow at each end, eight rows of track)
// over the values 0..90, page 9, arrow 1.  Bar row r is screen row 2 + r.
class ScrollBar : public tvtest::Framework {
 protected:
  static constexpr int X = 39;
  void SetUp() override {
    Framework::SetUp();
    dialog_ = new TDialog({0, 0, 40, 12}, "S");
    bar_ = dialog_->StandardScrollBar(sbVertical);
    bar_->SetParams(0, 0, 90, 9, 1);
    Desktop->Insert(dialog_);
  }
  // Runs the dialog over the queued input; the Esc queued last ends it.
  void Run() {
    Keys({kbEsc});
    EXPECT_EQ(Desktop->ExecView(dialog_), cmCancel);
  }
  static int ScreenY(int barRow) { return 2 + barRow; }
  // The bar row that shows the thumb, or -1.
  static int ThumbRow() {
    int found = -1;
    for (int r = 0; r < 10; ++r)
      if (vga::TextScreen()[ScreenY(r) * 80 + X].Char == 0xFE) {
        EXPECT_EQ(found, -1) << "two thumbs";
        found = r;
      }
    return found;
  }

  TDialog* dialog_ = nullptr;
  TScrollBar* bar_ = nullptr;
};

TEST_F(ScrollBar, TheThumbSitsInProportionRounded) {
  // Row 1 + round(value * 7 / 90) of the track: 6 * 7 / 90 = 0.47 is row 1,
  // 7 * 7 / 90 = 0.54 row 2.
  const struct { int Value, Row; } cases[] = {{0, 1}, {6, 1}, {7, 2}, {45, 5}, {83, 7}, {84, 8}, {90, 8}};
  for (const auto& c : cases) {
    bar_->SetValue(c.Value);
    dialog_->DrawView();
    EXPECT_EQ(ThumbRow(), c.Row) << "value " << c.Value;
  }
  EXPECT_EQ(vga::TextScreen()[ScreenY(0) * 80 + X].Char, 0x1E);
  EXPECT_EQ(vga::TextScreen()[ScreenY(9) * 80 + X].Char, 0x1F);
}

TEST_F(ScrollBar, ClicksOnTheArrowsAndThePageZones) {
  // At 45 the thumb is on row 5.
  const struct {
    int Row, Value;
  } cases[] = {
      {0, 44},           // the up arrow
      {9, 46},           // the down arrow
      {2, 36},           // above the thumb: a page back
      {4, 36}, {6, 54},  // below it: a page on
      {8, 54},
  };
  for (const auto& c : cases) {
    bar_->SetValue(45);
    Mouse(X, ScreenY(c.Row), 1);
    Mouse(X, ScreenY(c.Row), 0);
    Run();
    EXPECT_EQ(bar_->Value, c.Value) << "click on row " << c.Row;
  }
  // The ends hold.
  bar_->SetValue(0);
  Mouse(X, ScreenY(0), 1);
  Mouse(X, ScreenY(0), 0);
  Run();
  EXPECT_EQ(bar_->Value, 0);
}

TEST_F(ScrollBar, DraggingTheThumbSetsTheValueOfItsRow) {
  bar_->SetValue(45);
  const struct {
    int Row, Value;
  } moves[] = {
      {8, 90},           // the last track row
      {9, 90},           // past the track: held at the end
      {1, 0},  {4, 39},  // track cell 3 of 7: round(3 * 90 / 7) = round(38.6)
      {5, 51},           // round(51.4)
  };
  Mouse(X, ScreenY(5), 1);
  for (const auto& m : moves) {
    Mouse(X, ScreenY(m.Row), 1);
    Mouse(X, ScreenY(m.Row), 0);
    Run();
    EXPECT_EQ(bar_->Value, m.Value) << "dragged to row " << m.Row;
    dialog_->DrawView();
    Mouse(X, ScreenY(ThumbRow()), 1);  // take hold of it again where it now is
  }
}

}  // namespace
