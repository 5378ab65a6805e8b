#include "tv/Drivers.h"

#include "vga/Adapter.h"
#include "vga/Keyboard.h"

namespace tv {
namespace {

struct TDriverState {
  uint8_t StartupMode = ScreenMode;
  vga::CursorState StartupCursor;
  int Width = vga::TextCols;
  int Height = vga::TextRows;
  bool EventsOn = false;
  vga::MouseState LastMouse;
  // The last press, against which the next one is a double click or not.
  vga::MouseState LastDown;
  bool CanDouble = false;
};

TDriverState& Drivers() {
  static TDriverState state;
  return state;
}

}  // namespace

void UnitDrivers() { Drivers() = TDriverState{}; }

void InitVideo() {
  TDriverState& d = Drivers();
  d.StartupMode = vga::VideoMode();
  d.StartupCursor = vga::Cursor();
  if (d.StartupMode != ScreenMode) vga::SetVideoMode(ScreenMode);
  d.Width = vga::TextCols;
  d.Height = vga::TextRows;
  // The views draw no cursor of their own; a view that wants one shows it.
  vga::Cursor().Visible = false;
}

void DoneVideo() {
  const TDriverState& d = Drivers();
  if (d.StartupMode != ScreenMode) {
    vga::SetVideoMode(d.StartupMode);
    return;
  }
  vga::TextCell* cells = vga::TextScreen();
  for (int i = 0; i < vga::TextCols * vga::TextRows; ++i) cells[i] = vga::BlankCell;
  vga::Cursor() = d.StartupCursor;
}

int ScreenWidth() { return Drivers().Width; }
int ScreenHeight() { return Drivers().Height; }

void InitEvents() {
  TDriverState& d = Drivers();
  // A button still held from before counts as a fresh press.
  d.LastMouse = vga::Mouse();
  d.LastMouse.Buttons = 0;
  d.CanDouble = false;
  d.EventsOn = true;
  vga::ShowMousePointer(true);
}

void DoneEvents() {
  vga::ShowMousePointer(false);
  Drivers().EventsOn = false;
}

void GetMouseEvent(TEvent& e) {
  e.What = evNothing;
  TDriverState& d = Drivers();
  if (!d.EventsOn) return;
  vga::MouseState m;
  while (vga::PollMouse(m)) {
    const vga::MouseState last = d.LastMouse;
    d.LastMouse = m;
    e.Mouse.Where = {m.X, m.Y};
    e.Mouse.Buttons = m.Buttons;
    e.Mouse.Double = false;
    e.Mouse.Wheel = 0;
    if (m.Wheel != 0) {
      e.What = evMouseWheel;
      e.Mouse.Wheel = m.Wheel;
      return;
    }
    if (m.Buttons != last.Buttons) {
      // A newly pressed button wins over a released one in the same snapshot.
      e.What = (m.Buttons & ~last.Buttons) ? evMouseDown : evMouseUp;
      if (e.What == evMouseUp) {
        e.Mouse.Buttons = last.Buttons;
        return;
      }
      // The second press of a pair is the double click; a third starts a
      // new pair.
      e.Mouse.Double = d.CanDouble && m.Buttons == d.LastDown.Buttons && m.X == d.LastDown.X && m.Y == d.LastDown.Y &&
                       m.Time - d.LastDown.Time <= DoubleClickMs;
      d.CanDouble = !e.Mouse.Double;
      d.LastDown = m;
      return;
    }
    if (m.X != last.X || m.Y != last.Y) {
      e.What = evMouseMove;
      return;
    }
  }
}

void GetKeyEvent(TEvent& e) {
  uint16_t code = 0;
  if (vga::PollKey(code)) {
    e.What = evKeyDown;
    e.KeyCode = code;
  } else {
    e.What = evNothing;
  }
}

}  // namespace tv
