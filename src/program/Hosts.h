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
  int Fps = 70;               // 0: unpaced
  int Scale = 0;              // 0: the largest that fits
  bool IntegerScale = false;
  host::PanelOptions Panel;   // the front panel's entry name and captures
};

// Opens the window or terminal host that Host asks for (Auto: the window
// when a display is there and it opens, else the terminal when standard
// input and output are one), makes it current and runs body on it.  Returns
// body's result, or nothing with error set when no host could be opened.
std::optional<int> RunOnRealTimeHost(const HostOptions& o, const std::function<int()>& body,
                                     std::string& error);

}  // namespace program
