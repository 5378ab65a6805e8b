#include "program/Hosts.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host/sdl/WindowHost.h"
#include "host/terminal/TerminalHost.h"

namespace program {
namespace {

// A desktop to open a window on.  Without one SDL would fall back to the
// console's frame buffer or to an invisible window; SDL_VIDEODRIVER still
// chooses one on purpose.
bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

}  // namespace

std::optional<int> RunOnRealTimeHost(const HostOptions& o, const std::function<int()>& body, NoHost& why) {
  std::string windowError;
  if (o.Host == HostChoice::Window && !DisplayAvailable()) {
    why = {NoHostReason::Window, "no display to open a window on (DISPLAY is not set)"};
    return std::nullopt;
  }
  if (o.Host == HostChoice::Window || (o.Host == HostChoice::Auto && DisplayAvailable())) {
    host::WindowOptions w;
    w.Fps = o.Fps;
    w.Scale = o.Scale;
    w.IntegerScale = o.IntegerScale;
    if (auto window = host::WindowHost::Open(w, windowError, o.Panel)) {
      const vga::ScopedHost scope(window.get());
      return body();
    }
    if (o.Host == HostChoice::Window) {
      why = {NoHostReason::Window, windowError};
      return std::nullopt;
    }
  }
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  // The user has a display but sees no window: say why before the terminal
  // takes its place (the line is there again when the program ends).
  if (o.Host == HostChoice::Auto && terminal && !windowError.empty())
    std::fprintf(stderr, "%s: %s; running in the terminal\n", program_invocation_short_name, windowError.c_str());
  if (o.Host == HostChoice::Terminal || terminal) {
    why.Reason = NoHostReason::Terminal;
    if (!terminal) {
      why.Message = "--terminal needs standard input and output to be a terminal";
      return std::nullopt;
    }
    host::TerminalOptions t;
    t.Fps = o.Fps;
    if (auto term = host::TerminalHost::Open(t, why.Message, o.Panel)) {
      const vga::ScopedHost scope(term.get());
      return body();
    }
    return std::nullopt;
  }
  why = {NoHostReason::Neither,
         "no display and no terminal to run in" + (windowError.empty() ? std::string() : " (" + windowError + ")")};
  return std::nullopt;
}

}  // namespace program
