/*
 * Shows a value within a range as a bar one cell wide, and turns clicks, drags, wheel notches and
 * keys into a new value. Input ends in SetValue and so in SetParams, which limits the value,
 * stores it, redraws the bar and tells the owner when the value moved. GetPos maps the value to a
 * cell for both drawing and hit testing, and the drag loop in HandleEvent does the reverse.
 */
#include "tv/Views.h"

#include <algorithm>

namespace tv {

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  EventMask |= evBroadcast | evMouseWheel;
  if (Vertical()) {
    GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
    // Order used by Draw: first arrow, last arrow, page area, indicator, and the page area when
    // the range is empty.
    Chars_ = {0x1E, 0x1F, 0xB1, 0xFE, 0xB2};
  } else {
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    Chars_ = {0x11, 0x10, 0xB1, 0xFE, 0xB2};
  }
}

TPalette TScrollBar::GetPalette() const { return "\x04\x05\x05"; }

// At least 3, so that both arrows and one cell between them exist in the arithmetic even on a
// smaller view.
int TScrollBar::GetSize() const { return std::max(Vertical() ? Size.Y : Size.X, 3); }

int TScrollBar::GetPos() const {
  const int r = Max - Min;
  // Adding r / 2 rounds to the nearest cell. With Min 0, Max 100, size 13 and Value 50 this is
  // (500 + 50) / 100 + 1 = 6.
  return r == 0 ? 1 : ((Value - Min) * (GetSize() - 3) + r / 2) / r + 1;
}

void TScrollBar::Draw() {
  TDrawBuffer b;
  const int s = GetSize() - 1;
  b.MoveChar(0, Chars_[0], static_cast<uint8_t>(GetColor(2)), 1);
  if (Max == Min) {
    b.MoveChar(1, Chars_[4], static_cast<uint8_t>(GetColor(1)), s - 1);
  } else {
    b.MoveChar(1, Chars_[2], static_cast<uint8_t>(GetColor(1)), s - 1);
    b.MoveChar(GetPos(), Chars_[3], static_cast<uint8_t>(GetColor(3)), 1);
  }
  b.MoveChar(s, Chars_[1], static_cast<uint8_t>(GetColor(2)), 1);
  if (Vertical()) WriteBuf(0, 0, 1, Size.Y, b);
  else WriteBuf(0, 0, Size.X, 1, b);
}

void TScrollBar::ScrollDraw() { Message(Owner, evBroadcast, cmScrollBarChanged, this); }

int TScrollBar::ScrollStep(int part) const {
  const int step =
      (part == sbPageUp || part == sbPageDown || part == sbPageLeft || part == sbPageRight) ? PgStep : ArStep;
  const bool back = part == sbUpArrow || part == sbPageUp || part == sbLeftArrow || part == sbPageLeft;
  return back ? -step : step;
}

void TScrollBar::SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  // Must come before the clamp, which needs its limits in order: a range of 0 to -1 becomes 0 to
  // 0.
  aMax = std::max(aMax, aMin);
  aValue = std::clamp(aValue, aMin, aMax);
  const int old = Value;
  const bool changed = old != aValue || Min != aMin || Max != aMax;
  Value = aValue;
  Min = aMin;
  Max = aMax;
  PgStep = aPgStep;
  ArStep = aArStep;
  // The fields are already stored, so a receiver of the broadcast reads the new state. Setting the
  // same value again sends nothing.
  if (changed) {
    DrawView();
    if (old != aValue) ScrollDraw();
  }
}

int TScrollBar::PartAt(TPoint p) const {
  const int at = Vertical() ? p.Y : p.X;
  const int s = GetSize() - 1;
  const int pos = GetPos();
  if (at == 0) return Vertical() ? sbUpArrow : sbLeftArrow;
  if (at >= s) return Vertical() ? sbDownArrow : sbRightArrow;
  if (at == pos) return sbIndicator;
  if (at < pos) return Vertical() ? sbPageUp : sbPageLeft;
  return Vertical() ? sbPageDown : sbPageRight;
}

void TScrollBar::HandleEvent(TEvent& e) {
  TView::HandleEvent(e);
  if (e.What == evMouseDown) {
    Message(Owner, evBroadcast, cmScrollBarClicked, this);
    const int part = PartAt(MakeLocal(e.Mouse.Where));
    if (part == sbIndicator) {
      // Dragging the indicator: its cell along the bar sets the value.
      while (MouseEvent(e, evMouseMove)) {
        const TPoint p = MakeLocal(e.Mouse.Where);
        const int s = GetSize() - 3;
        // The first arrow takes cell 0, hence the - 1; a pointer beyond either end counts as the
        // end.
        const int at = std::clamp((Vertical() ? p.Y : p.X) - 1, 0, s);
        // With range 0 to 100 and s = 10, cell 6 gives at = 5 and (500 + 5) / 10 = 50.
        SetValue(s == 0 ? Min : Min + ((Max - Min) * at + s / 2) / s);
      }
    } else {
      SetValue(Value + ScrollStep(part));
    }
    ClearEvent(e);
  } else if (e.What == evMouseWheel && Vertical()) {
    // A notch of the wheel moves as far as three arrow clicks.
    SetValue(Value + WheelLines * ArStep * e.Mouse.Wheel);
    ClearEvent(e);
  } else if (e.What == evKeyDown && (State & sfVisible)) {
    int v = Value;
    if (Vertical()) {
      switch (e.KeyCode) {
        case kbUp:
          v -= ArStep;
          break;
        case kbDown:
          v += ArStep;
          break;
        case kbPgUp:
          v -= PgStep;
          break;
        case kbPgDn:
          v += PgStep;
          break;
        case kbHome:
        case kbCtrlPgUp:
          v = Min;
          break;
        case kbEnd:
        case kbCtrlPgDn:
          v = Max;
          break;
        default:
          // The event stays uncleared, so another view can still use the key.
          return;
      }
    } else {
      switch (e.KeyCode) {
        case kbLeft:
          v -= ArStep;
          break;
        case kbRight:
          v += ArStep;
          break;
        case kbCtrlLeft:
          v -= PgStep;
          break;
        case kbCtrlRight:
          v += PgStep;
          break;
        case kbHome:
          v = Min;
          break;
        case kbEnd:
          v = Max;
          break;
        default:
          return;
      }
    }
    // v may lie outside the range here; SetParams clamps it.
    SetValue(v);
    ClearEvent(e);
  }
}

}  // namespace tv
