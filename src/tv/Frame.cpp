/*
 * Paints a window's border, title and close icon, and turns presses on the top row into a close
 * command or a drag. Title and flags come from Owner, cast to TWindow in both Draw and
 * HandleEvent, so under another kind of owner the frame is a plain border that ignores the mouse.
 * SetState repaints when the active or dragging bit is set or cleared, because Draw chooses its
 * lines and colours from those bits.
 */
#include "tv/Views.h"

#include <algorithm>

namespace tv {

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

TPalette TFrame::GetPalette() const { return "\x01\x01\x02\x02\x03"; }

void TFrame::Draw() {
  const auto* w = dynamic_cast<const TWindow*>(Owner);
  const bool active = (State & sfActive) && !(State & sfDragging);
  const uint8_t cFrame = static_cast<uint8_t>(GetColor(active ? 3 : 1));
  const uint8_t cTitle = static_cast<uint8_t>(GetColor(active ? 4 : 2));
  const uint8_t cIcon = static_cast<uint8_t>(GetColor(5));
  // Double lines when the window is active, single when it is not.
  const uint8_t tl = active ? 0xC9 : 0xDA, tr = active ? 0xBB : 0xBF, bl = active ? 0xC8 : 0xC0,
                br = active ? 0xBC : 0xD9, hz = active ? 0xCD : 0xC4, vt = active ? 0xBA : 0xB3;
  const int last = Size.X - 1;
  TDrawBuffer b;
  b.MoveChar(0, hz, cFrame, Size.X);
  b.PutChar(0, tl);
  b.PutChar(last, tr);
  if (w && !w->Title.empty()) {
    // At least ten columns stay free of title text. At width 30 a 25-character title is cut to l =
    // 20 and starts at i = 5, so its left blank lands in column 4; the close icon has to be drawn
    // afterwards to keep its bracket there.
    const int l = std::min(static_cast<int>(w->Title.size()), std::max(Size.X - 10, 0));
    const int i = (Size.X - l) / 2;
    b.MoveChar(i - 1, ' ', cTitle, 1);
    b.MoveStr(i, std::string_view(w->Title).substr(0, static_cast<std::size_t>(l)), cTitle);
    b.MoveChar(i + l, ' ', cTitle, 1);
  }
  if (w && active && (w->Flags & wfClose)) {
    b.MoveStr(2, "[ ]", cFrame);
    b.MoveChar(3, 0xFE, cIcon, 1);
  }
  WriteLine(0, 0, Size.X, 1, b);
  TDrawBuffer m;
  m.MoveChar(0, ' ', cFrame, Size.X);
  m.PutChar(0, vt);
  m.PutChar(last, vt);
  WriteLine(0, 1, Size.X, Size.Y - 2, m);
  TDrawBuffer e;
  e.MoveChar(0, hz, cFrame, Size.X);
  e.PutChar(0, bl);
  e.PutChar(last, br);
  WriteLine(0, Size.Y - 1, Size.X, 1, e);
}

void TFrame::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfActive | sfDragging)) DrawView();
}

void TFrame::HandleEvent(TEvent& e) {
  TView::HandleEvent(e);
  auto* w = dynamic_cast<TWindow*>(Owner);
  if (e.What != evMouseDown || !w) return;
  const TPoint mouse = MakeLocal(e.Mouse.Where);
  if (mouse.Y != 0) return;
  if ((w->Flags & wfClose) && (State & sfActive) && mouse.X >= 2 && mouse.X <= 4) {
    // The close icon acts on release over it, like a button.
    while (MouseEvent(e, evMouseMove)) {
    }
    // MouseEvent leaves the event that ended the wait in e, so this is where the button came up;
    // releasing away from the icon cancels the close.
    const TPoint up = MakeLocal(e.Mouse.Where);
    if (e.What == evMouseUp && up.Y == 0 && up.X >= 2 && up.X <= 4) {
      TEvent c;
      c.What = evCommand;
      c.Command = cmClose;
      c.InfoPtr = w;
      PutEvent(c);
    }
    ClearEvent(e);
  } else if ((w->Flags & wfMove) && w->Owner) {
    TPoint min, max;
    w->SizeLimits(min, max);
    w->DragView(e, dmDragMove, w->Owner->GetExtent(), min, max);
    ClearEvent(e);
  }
}

}  // namespace tv
