// The mouse beyond a click: the wheel, the double click, and the quit key
// reaching every modal view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Headless.h"
#include "tv/App.h"
#include "vga/Adapter.h"
#include "vga/Keyboard.h"

namespace {

using namespace tv;

class PointerEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    vga::ResetAdapter();
    vga::ResetKeyboard();
    UnitDrivers();
    app_ = std::make_unique<TApplication>();
  }
  void TearDown() override { app_.reset(); }

  static void Push(int x, int y, uint8_t buttons, uint32_t ms, int8_t wheel = 0) {
    vga::PushMouse({static_cast<int16_t>(x), static_cast<int16_t>(y), buttons, wheel, ms});
  }
  static void Wheel(int x, int y, int8_t notches) { Push(x, y, 0, 0, notches); }
  static void Deliver(TView* v) {
    TEvent e;
    GetMouseEvent(e);
    v->Owner->HandleEvent(e);
  }

  host::HeadlessHost host_;
  vga::ScopedHost scope_{&host_};
  std::unique_ptr<TApplication> app_;
};

TEST_F(PointerEvents, TwoQuickPressesInOneCellAreADoubleClick) {
  struct Snapshot {
    int X;
    uint8_t Buttons;
    uint32_t Ms;
    uint16_t What;
    bool Double;
  };
  const Snapshot snapshots[] = {
      {5, 1, 1000, evMouseDown, false},
      {5, 0, 1050, evMouseUp, false},
      {5, 1, 1300, evMouseDown, true},
      {5, 0, 1350, evMouseUp, false},
      // A third quick press starts a new pair.
      {5, 1, 1400, evMouseDown, false},
      {5, 0, 1420, evMouseUp, false},
      // Too late: 440 ms is the limit.
      {5, 1, 1841, evMouseDown, false},
      {5, 0, 1850, evMouseUp, false},
      {5, 1, 2281, evMouseDown, true},
      {5, 0, 2290, evMouseUp, false},
      // Another cell is no double click, however quick.
      {5, 1, 5000, evMouseDown, false},
      {5, 0, 5010, evMouseUp, false},
      {6, 0, 5020, evMouseMove, false},
      {6, 1, 5030, evMouseDown, false},
      // Nor is another button.
      {6, 0, 5040, evMouseUp, false},
      {6, 2, 5050, evMouseDown, false},
  };
  for (const Snapshot& s : snapshots) Push(s.X, 3, s.Buttons, s.Ms);
  for (const Snapshot& s : snapshots) {
    SCOPED_TRACE(testing::Message() << "at " << s.Ms << " ms");
    TEvent e;
    GetMouseEvent(e);
    EXPECT_EQ(e.What, s.What);
    EXPECT_EQ(e.Mouse.Double, s.Double);
  }
}

TEST_F(PointerEvents, TheWheelIsAnEventOfItsOwnAtThePointer) {
  Push(7, 4, 0, 0);
  Wheel(7, 4, -2);
  TEvent e;
  GetMouseEvent(e);
  EXPECT_EQ(e.What, evMouseMove);
  GetMouseEvent(e);
  EXPECT_EQ(e.What, evMouseWheel);
  EXPECT_EQ(e.Mouse.Wheel, -2);
  EXPECT_EQ(e.Mouse.Where, (TPoint{7, 4}));
  // A turn moves nothing: the next snapshot in the same cell is no move.
  Push(7, 4, 0, 0);
  GetMouseEvent(e);
  EXPECT_EQ(e.What, evNothing);
}

// Over the text or over its bar, a notch scrolls three lines, within the
// limits.
TEST_F(PointerEvents, TheWheelScrollsAScroller) {
  auto* w = new TWindow({0, 0, 40, 12}, "S", 0);
  TScrollBar* bar = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  auto* s = new TScroller({1, 1, 39, 11}, nullptr, bar);
  w->Insert(s);
  s->SetLimit(0, 100);
  Desktop->Insert(w);
  // Screen cells: the desktop starts at row 1; the bar is column 39.
  const struct {
    int X, Notches, DeltaY;
  } turns[] = {{10, 1, 3}, {10, 2, 9}, {39, 1, 12}, {10, -1, 9}, {39, -5, 0}, {10, -1, 0}, {10, 40, 90}};
  for (const auto& t : turns) {
    Wheel(t.X, 5, static_cast<int8_t>(t.Notches));
    Deliver(w);
    EXPECT_EQ(s->Delta.Y, t.DeltaY) << t.X << " " << t.Notches;
  }
}

class TItems : public TListViewer {
 public:
  using TListViewer::TListViewer;
  std::string GetText(int item, int) override { return "item " + std::to_string(item); }
};

// Records the items a list reports as chosen.
class TChooser : public TDialog {
 public:
  using TDialog::TDialog;
  void HandleEvent(TEvent& e) override {
    TDialog::HandleEvent(e);
    if (e.What == evBroadcast && e.Command == cmListItemSelected)
      Chosen.push_back(static_cast<TListViewer*>(e.InfoPtr)->Focused);
  }
  std::vector<int> Chosen;
};

TEST_F(PointerEvents, ADoubleClickChoosesTheEntryAndTheWheelMovesTheFocus) {
  auto* d = new TChooser({0, 0, 40, 12}, "L");
  TScrollBar* bar = d->StandardScrollBar(sbVertical | sbHandleKeyboard);
  auto* list = new TItems({2, 2, 30, 8}, 1, nullptr, bar);
  d->Insert(list);
  list->SetRange(20);
  Desktop->Insert(d);
  // Row 2 of the dialog is screen row 3: entry 0; screen row 5 is entry 2.
  Push(5, 5, 1, 100);
  Push(5, 5, 0, 150);
  Deliver(list);
  Deliver(list);
  EXPECT_EQ(list->Focused, 2);
  EXPECT_TRUE(d->Chosen.empty()) << "one click only focuses";
  Push(5, 5, 1, 300);
  Push(5, 5, 0, 350);
  Deliver(list);
  EXPECT_EQ(d->Chosen, std::vector<int>{2});
  Deliver(list);
  Wheel(5, 5, 1);
  Deliver(list);
  EXPECT_EQ(list->Focused, 5);
  Wheel(5, 5, -3);
  Deliver(list);
  EXPECT_EQ(list->Focused, 0);
}

// A dialog that runs another one from a key: the quit key must close both.
class TOuter : public TDialog {
 public:
  using TDialog::TDialog;
  void HandleEvent(TEvent& e) override {
    TDialog::HandleEvent(e);
    if (e.What == evKeyDown && e.CharCode() == 'n') {
      ClearEvent(e);
      auto inner = std::make_unique<TDialog>(TRect{5, 5, 30, 10}, "Inner");
      Inner = Desktop->ExecView(inner.get());
    }
  }
  uint16_t Inner = 0;
};

TEST_F(PointerEvents, AltXEndsEveryModalViewOnTheWay) {
  auto outer = std::make_unique<TOuter>(TRect{0, 0, 40, 12}, "Outer");
  vga::PushKey(vga::CharKey('n'));
  vga::PushKey(kbAltX);
  EXPECT_EQ(Desktop->ExecView(outer.get()), cmQuit);
  EXPECT_EQ(outer->Inner, cmQuit);
  // The ordinary way out, not the machine's quit request.
  EXPECT_FALSE(vga::QuitRequested());
  // The application's own run sees the quit too and ends.
  EXPECT_EQ(app_->Execute(), cmQuit);
}

}  // namespace
