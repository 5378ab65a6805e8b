/*
 * Shows a scrolling list in one or more columns, filled down each column before the next, and
 * moves a focus through it by mouse, wheel, keys and scroll bar. TopItem, Focused and Range are
 * the state behind this. Input goes through FocusItemNum, which clamps the number, to FocusItem,
 * which scrolls and sets the vertical bar. Neither redraws the list itself, so HandleEvent calls
 * DrawView after them. Draw takes its text from GetText, and choosing an entry broadcasts
 * cmListItemSelected to the owner.
 */
#include "tv/Views.h"

#include <algorithm>

namespace tv {

// At least one column is kept, because the step and column widths divide by NumCols.
TListViewer::TListViewer(const TRect& bounds, int aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), HScrollBar(aHScrollBar), VScrollBar(aVScrollBar), NumCols(std::max(aNumCols, 1)) {
  Options |= ofFirstClick | ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
  if (VScrollBar) VScrollBar->SetStep(NumCols == 1 ? Size.Y - 1 : Size.Y * NumCols, 1);
  if (HScrollBar) HScrollBar->SetStep(Size.X / NumCols, 1);
}

TPalette TListViewer::GetPalette() const { return "\x1A\x1A\x1B\x1C\x1D"; }

std::string TListViewer::GetText(int, int) { return {}; }

void TListViewer::SelectItem(int) { Message(Owner, evBroadcast, cmListItemSelected, this); }

void TListViewer::Draw() {
  const bool active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive);
  const uint8_t cNormal = static_cast<uint8_t>(GetColor(active ? 1 : 2));
  const uint8_t cFocused = static_cast<uint8_t>(GetColor(3));
  const uint8_t cSelected = static_cast<uint8_t>(GetColor(4));
  const uint8_t cDivider = static_cast<uint8_t>(GetColor(5));
  // With Size.X 20 and two columns, each is 11 wide and they start at 0 and 11; the last divider,
  // at 21, falls outside the 20 cells written.
  const int colWidth = Size.X / NumCols + 1;
  for (int i = 0; i < Size.Y; ++i) {
    TDrawBuffer b;
    for (int j = 0; j < NumCols; ++j) {
      const int item = j * Size.Y + i + TopItem;
      const int curCol = j * colWidth;
      uint8_t color = cNormal;
      if (active && item == Focused && Range > 0) color = cFocused;
      else if (item < Range && IsSelected(item)) color = cSelected;
      b.MoveChar(curCol, ' ', color, colWidth);
      // The text is cut to the column: the buffer line is written only
      // as wide as the view.
      if (item < Range) b.MoveStr(curCol + 1, GetText(item, colWidth), color);
      b.MoveChar(curCol + colWidth - 1, 0xB3, cDivider, 1);
    }
    WriteLine(0, i, Size.X, 1, b);
  }
}

void TListViewer::FocusItem(int item) {
  Focused = item;
  const int page = Size.Y * NumCols;
  // Several columns scroll by whole columns: with Size.Y 5, two columns and TopItem 0, item 12
  // gives 12 - 2 - 10 + 5 = 5, so it lands in the last column. A single column scrolls just far
  // enough to show the item.
  if (item < TopItem) TopItem = NumCols == 1 ? item : item - item % Size.Y;
  else if (item >= TopItem + page) TopItem = NumCols == 1 ? item - Size.Y + 1 : item - item % Size.Y - page + Size.Y;
  // The bar is set last, so a cmScrollBarChanged with this value finds the item focused and
  // visible, and FocusItemNum stops there.
  if (VScrollBar) VScrollBar->SetValue(item);
}

void TListViewer::FocusItemNum(int item) {
  item = std::clamp(item, 0, std::max(Range - 1, 0));
  if (item != Focused || item < TopItem || item >= TopItem + Size.Y * NumCols) FocusItem(item);
}

void TListViewer::SetRange(int aRange) {
  Range = aRange;
  // The focus is pulled back before the bar is set, so its value fits the new maximum: focus 7
  // with a range of 3 becomes 2.
  if (Focused >= aRange) Focused = std::max(aRange - 1, 0);
  if (VScrollBar) VScrollBar->SetParams(Focused, 0, std::max(aRange - 1, 0), VScrollBar->PgStep, VScrollBar->ArStep);
  DrawView();
}

void TListViewer::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfSelected | sfActive)) DrawView();
}

void TListViewer::HandleEvent(TEvent& e) {
  TView::HandleEvent(e);
  if (e.What == evMouseDown) {
    bool onItem = false;
    do {
      const TPoint p = MakeLocal(e.Mouse.Where);
      const int col = std::clamp(p.X / (Size.X / NumCols + 1), 0, NumCols - 1);
      // The row may go one past either edge, so in a single column a drag above or below the view
      // reaches the next hidden entry and scrolls.
      const int item = TopItem + col * Size.Y + std::clamp(p.Y, -1, Size.Y);
      onItem = item < Range;
      if (onItem) FocusItemNum(item);
      DrawView();
      // Leaving before MouseEvent refills e keeps the Double flag for the test after the loop.
      if (e.Mouse.Double) break;
    } while (MouseEvent(e, evMouseMove));
    // A double click chooses the entry it hit; one below the last entry
    // chooses nothing.
    if (e.Mouse.Double && onItem && Range > 0) SelectItem(Focused);
    ClearEvent(e);
  } else if (e.What == evMouseWheel && VScrollBar) {
    // The bar follows the focus, so the wheel moves the focus.
    VScrollBar->HandleEvent(e);
  } else if (e.What == evKeyDown) {
    int item = Focused;
    const int page = Size.Y * NumCols;
    if (e.CharCode() == ' ' && Focused < Range) {
      SelectItem(Focused);
    } else {
      switch (e.KeyCode) {
        case kbUp:
          --item;
          break;
        case kbDown:
          ++item;
          break;
        case kbRight:
          // With one column the event is not cleared, so the owner can still use Left and Right.
          if (NumCols == 1) return;
          item += Size.Y;
          break;
        case kbLeft:
          if (NumCols == 1) return;
          item -= Size.Y;
          break;
        case kbPgDn:
          item += page;
          break;
        case kbPgUp:
          item -= page;
          break;
        case kbHome:
          item = TopItem;
          break;
        case kbEnd:
          item = TopItem + page - 1;
          break;
        case kbCtrlPgDn:
          item = Range - 1;
          break;
        case kbCtrlPgUp:
          item = 0;
          break;
        default:
          return;
      }
    }
    FocusItemNum(item);
    DrawView();
    ClearEvent(e);
  } else if (e.What == evBroadcast && (Options & ofSelectable)) {
    if (e.Command == cmScrollBarClicked && e.InfoPtr && (e.InfoPtr == HScrollBar || e.InfoPtr == VScrollBar)) {
      Focus();
    } else if (e.Command == cmScrollBarChanged && e.InfoPtr && e.InfoPtr == VScrollBar) {
      FocusItemNum(VScrollBar->Value);
      DrawView();
    } else if (e.Command == cmScrollBarChanged && e.InfoPtr && e.InfoPtr == HScrollBar) {
      DrawView();
    }
  }
}

}  // namespace tv
