/*
 * Keeps a scrollable view in step with its optional scroll bars. The bars hold the position: their
 * change broadcasts lead to ScrollDraw, which copies their values into Delta and repaints, while
 * SetLimit derives their ranges from the content and view sizes.
 */
#include "tv/Views.h"

namespace tv {

TScroller::TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), HScrollBar(aHScrollBar), VScrollBar(aVScrollBar) {
  Options |= ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
}

TPalette TScroller::GetPalette() const { return "\x06\x07"; }

void TScroller::HandleEvent(TEvent& e) {
  TView::HandleEvent(e);
  // The wheel over the text turns its scroll bar.
  if (e.What == evMouseWheel && VScrollBar) {
    VScrollBar->HandleEvent(e);
    return;
  }
  if (e.What == evBroadcast && e.Command == cmScrollBarChanged &&
      (e.InfoPtr == HScrollBar || e.InfoPtr == VScrollBar) && e.InfoPtr)
    ScrollDraw();
}

void TScroller::ScrollDraw() {
  const TPoint d{HScrollBar ? HScrollBar->Value : 0, VScrollBar ? VScrollBar->Value : 0};
  // Both bars can report during one update; comparing first avoids repainting for an unchanged
  // offset.
  if (d != Delta) {
    Delta = d;
    DrawView();
  }
}

void TScroller::SetLimit(int x, int y) {
  Limit = {x, y};
  if (HScrollBar) HScrollBar->SetParams(HScrollBar->Value, 0, x - Size.X, Size.X - 1, HScrollBar->ArStep);
  // For 100 lines in a view 20 high, the range is 0 to 80 and a page is 19, keeping one line in
  // sight. Content shorter than the view gives a negative maximum, which SetParams raises to 0.
  if (VScrollBar) VScrollBar->SetParams(VScrollBar->Value, 0, y - Size.Y, Size.Y - 1, VScrollBar->ArStep);
  ScrollDraw();
}

void TScroller::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  // Must follow SetBounds, because the bar ranges and page steps are computed from the new Size.
  SetLimit(Limit.X, Limit.Y);
  DrawView();
}

}  // namespace tv
