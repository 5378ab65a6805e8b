// vzt: the command line, the choice of host, and the wiring of the program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Program.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Render.h"
#include "host/Headless.h"
#include "host/KeyScript.h"
#include "host/sdl/WindowHost.h"
#include "host/terminal/TerminalHost.h"
#include "shell/EffectCatalog.h"
#include "tv/Files.h"
#include "vga/Cp866.h"
#include "vga/Runtime.h"

namespace {

constexpr int BadInput = 2;

int Fail(const std::string& message) {
  std::cerr << "vzt: " << message << "\n";
  return BadInput;
}

std::string KnownNames() {
  std::string list;
  for (const std::string& n : cli::CatalogNames()) list += (list.empty() ? "" : ", ") + n;
  return list;
}

int ListCatalog() {
  program::StartUnits();
  const tv::TCollection& catalog = *shell::EffectCatalog();
  for (int i = 0; i < catalog.Count(); ++i) {
    const auto& e = *static_cast<const shell::TEffectItem*>(catalog.At(i));
    std::cout << e.Group << '\t' << vga::Cp866ToUtf8(e.FileName) << '\t'
              << vga::Cp866ToUtf8(e.Description) << '\n';
  }
  return 0;
}

int Render(const cli::Options& o) {
  cli::RenderRequest request;
  request.Name = *o.Render;
  request.Frame = *o.Frame;
  request.Repeat = o.Repeat;
  request.Time = o.Time;
  const auto frame = cli::RenderFrame(request);
  if (!frame) return Fail("no catalogue entry named '" + *o.Render + "' (known: " + KnownNames() + ")");
  std::string error;
  if (o.Raw && !tv::WriteFileAtomically(*o.Raw, cli::RawBytes(*frame), error)) return Fail(error);
  if (o.Png && !tv::WriteFileAtomically(*o.Png, cli::PngBytes(*frame), error)) return Fail(error);
  return 0;
}

// Runs the program on the current host: one entry (--run) or the catalogue.
int RunProgram(const cli::Options& o) {
  if (!o.Run) return program::RunCatalog();
  const int index = cli::FindEntry(*o.Run);
  shell::RunEffectAt(index, *shell::EffectCatalog());
  return 0;
}

int RunScripted(const cli::Options& o) {
  std::string error;
  const auto script = host::ParseKeyScript(o.Keys.value_or(""), error);
  if (!script) return Fail(error);
  program::StartUnits();
  host::HeadlessHost headless;
  headless.SetScript(*script);
  bool screenFailed = false;
  if (o.Screen) {
    headless.OnScriptDone = [&] {
      std::string why;
      if (!tv::WriteFileAtomically(*o.Screen, host::TextScreenUtf8(), why)) {
        std::cerr << "vzt: " << why << "\n";
        screenFailed = true;
      }
    };
  }
  const vga::ScopedHost scope(&headless);
  const int code = RunProgram(o);
  return screenFailed ? BadInput : code;
}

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

// Runs in a window, or in the terminal; the default takes the window when a
// display is there and SDL can open it, else the terminal when both ends of
// it are one.
int RunInteractive(const cli::Options& o) {
  program::StartUnits();
  if (o.Run && cli::FindEntry(*o.Run) < 0)
    return Fail("no catalogue entry named '" + *o.Run + "' (known: " + KnownNames() + ")");
  std::string windowError;
  if (o.Host == cli::HostChoice::Window && !DisplayAvailable())
    return Fail("no display to open a window on (DISPLAY is not set)");
  if (o.Host == cli::HostChoice::Window || (o.Host == cli::HostChoice::Auto && DisplayAvailable())) {
    host::WindowOptions w;
    w.Fps = o.Fps;
    w.Scale = o.Scale;
    w.IntegerScale = o.IntegerScale;
    if (auto window = host::WindowHost::Open(w, windowError)) {
      const vga::ScopedHost scope(window.get());
      return RunProgram(o);
    }
    if (o.Host == cli::HostChoice::Window) return Fail(windowError);
  }
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (o.Host == cli::HostChoice::Terminal || terminal) {
    if (!terminal) return Fail("--terminal needs standard input and output to be a terminal");
    std::string error;
    host::TerminalOptions t;
    t.Fps = o.Fps;
    if (auto term = host::TerminalHost::Open(t, error)) {
      const vga::ScopedHost scope(term.get());
      return RunProgram(o);
    }
    return Fail(error);
  }
  return Fail("no display and no terminal to run in" +
              (windowError.empty() ? std::string() : " (" + windowError + ")") +
              ": use --headless --keys, --render or --list");
}

int Main(const std::vector<std::string>& args) {
  std::string error;
  const auto options = cli::ParseOptions(args, error);
  if (!options) return Fail(error + "\nTry 'vzt --help' for more information.");
  const cli::Options& o = *options;
  if (o.Help) {
    std::cout << cli::UsageText();
    return 0;
  }
  if (o.Version) {
    std::cout << "vzt " << VZT_VERSION << "\n";
    return 0;
  }
  if (o.List) return ListCatalog();
  if (o.Render) return Render(o);
  if (o.Host == cli::HostChoice::Headless) {
    if (o.Run) {
      program::StartUnits();
      if (cli::FindEntry(*o.Run) < 0)
        return Fail("no catalogue entry named '" + *o.Run + "' (known: " + KnownNames() + ")");
    }
    return RunScripted(o);
  }
  return RunInteractive(o);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return Main(args);
  } catch (const vga::RunTimeError& e) {
    std::fflush(stdout);
    std::cerr << e.what() << "\n";
    return e.Code();
  } catch (const std::bad_alloc&) {
    std::cerr << "Runtime error " << vga::HeapOverflow << "\n";
    return vga::HeapOverflow;
  }
}
