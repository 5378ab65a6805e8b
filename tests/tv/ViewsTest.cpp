// Views and groups: drawing and clipping behind front views and shadows,
// the scroller and its scroll bar, and colours resolved up the owner chain.
#include <gtest/gtest.h>

#include "Framework.h"

namespace {

using namespace tv;

class Views : public tvtest::Framework {};

// --- Views in front are not overwritten; shadows darken what lies under them.

TEST_F(Views, BackViewDrawsAroundFrontViewAndItsShadow) {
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

// --- Scroller and scroll bar: the keys the scroller leaves reach the bar.

TEST_F(Views, ScrollerFollowsItsKeyboardScrollBar) {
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
  } steps[] = {{kbDown, 1},      {kbDown, 2},  {kbPgDn, 11}, {kbUp, 10},
               {kbCtrlPgDn, 90}, {kbPgDn, 90}, {kbHome, 0},  {kbUp, 0}};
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

TEST_F(Views, ColoursMapThroughOwnersToTheApplicationPalette) {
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

}  // namespace
