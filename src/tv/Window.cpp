/*
 * A window is a group that inserts its own frame on construction. Events and state changes go
 * through TGroup first, and only then does the window handle closing, Tab focus and activation.
 */
#include "tv/Views.h"

namespace tv {

TWindow::TWindow(const TRect& bounds, std::string_view aTitle, int16_t aNumber)
    : TGroup(bounds), Title(aTitle), Number(aNumber) {
  State |= sfShadow;
  Options |= ofSelectable | ofTopSelect;
  GrowMode = gfGrowAll | gfGrowRel;
  Frame = new TFrame(GetExtent());
  Insert(Frame);
}

TPalette TWindow::GetPalette() const {
  switch (Palette) {
    case wpCyanWindow:
      return "\x10\x11\x12\x13\x14\x15\x16\x17";
    case wpGrayWindow:
      return "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";
    default:
      return "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F";
  }
}

void TWindow::Close() {
  // Deletes the window when Valid agrees, so it must come from new, and callers must not use it
  // afterwards.
  if (Valid(cmClose)) delete this;
}

void TWindow::HandleEvent(TEvent& e) {
  TGroup::HandleEvent(e);
  if (e.What == evCommand && e.Command == cmClose && (Flags & wfClose) && (e.InfoPtr == nullptr || e.InfoPtr == this)) {
    // Cleared before Close(), which may delete this window; no member is touched after that.
    ClearEvent(e);
    if (State & sfModal) {
      TEvent c;
      c.What = evCommand;
      c.Command = cmCancel;
      PutEvent(c);
    } else {
      Close();
    }
  } else if (e.What == evKeyDown && (e.KeyCode == kbTab || e.KeyCode == kbShiftTab)) {
    FocusNext(e.KeyCode == kbTab);
    ClearEvent(e);
  }
}

void TWindow::SetState(uint16_t aState, bool enable) {
  TGroup::SetState(aState, enable);
  if (aState & sfSelected) SetState(sfActive, enable);
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) const {
  TView::SizeLimits(min, max);
  min = {16, 6};
}

TScrollBar* TWindow::StandardScrollBar(uint16_t aOptions) {
  const TRect r = GetExtent();
  // Both bars lie on the frame's edge, clear of its corners: in an extent of (0,0)-(40,10) the
  // vertical one takes (39,1)-(40,9), the horizontal one (2,9)-(38,10).
  TScrollBar* s = (aOptions & sbVertical) ? new TScrollBar({r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1})
                                          : new TScrollBar({r.A.X + 2, r.B.Y - 1, r.B.X - 2, r.B.Y});
  Insert(s);
  if (aOptions & sbHandleKeyboard) s->Options |= ofPostProcess;
  return s;
}

}  // namespace tv
