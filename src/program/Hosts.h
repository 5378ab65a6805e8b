// The real-time hosts: a window when there is a display, else the terminal.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/FrontPanel.h"

namespace program {

enum class HostChoice { Auto, Window, Terminal, Headless };

struct HostOptions {
  HostChoice Host = HostChoice::Auto;
  int Fps = 70;   // 0: unpaced
  int Scale = 0;  // 0: the largest that fits
  bool IntegerScale = false;
  host::PanelOptions Panel;  // the front panel's entry name and captures
};

// Why no host could be opened, and the message that says it.
enum class NoHostReason {
  Window,    // the window was asked for and cannot open
  Terminal,  // the terminal was asked for and cannot be used
  Neither,   // no host was named, and there is no display and no terminal
};
struct NoHost {
  NoHostReason Reason = NoHostReason::Neither;
  std::string Message;
};

// Opens the window or terminal host that Host asks for (Auto: the window
// when a display is there and it opens, else the terminal when standard
// input and output are one), makes it current and runs body on it.  Returns
// body's result, or nothing with why set when no host could be opened.
std::optional<int> RunOnRealTimeHost(const HostOptions& o, const std::function<int()>& body, NoHost& why);

}  // namespace program
