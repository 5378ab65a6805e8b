// Speaking to the X server as a window manager does.  Apart from
// EndToEnd.h because Xlib's macros (Status, None, Bool) would clash with
// the program's names in files that include the program's headers after it.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace e2e {

// What a window manager does when the user clicks the close button: a
// WM_DELETE_WINDOW message to the window.
inline bool CloseWindow(const std::string& id) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = static_cast<Window>(std::stoul(id));
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d, e.xclient.window, False, NoEventMask, &e) != 0;
  XCloseDisplay(d);
  return sent;
}

}  // namespace e2e
