#include "cli/Commands.h"

#include <signal.h>

#include <iostream>
#include <string>

#include "cli/Run.h"
#include "host/Headless.h"
#include "host/KeyScript.h"
#include "live/Live.h"
#include "program/Catalog.h"
#include "program/Program.h"
#include "shell/CatalogApp.h"
#include "shell/EffectCatalog.h"
#include "shell/SourceViewer.h"
#include "util/Files.h"
#include "vga/Cp866.h"
#include "vga/Keyboard.h"

namespace cli {
namespace {

// One entry (--run) or the catalogue, on the current host.  F4 in the
// catalogue's source window starts live editing on the file it saved.
int RunProgram(const Options& o) {
  if (!o.Run) {
    shell::SetLiveEditor([](const std::string& file) {
      std::string why;
      live::RunLive(live::LiveOptions{file, false}, why);
      return why;
    });
    const int code = program::RunCatalog();
    shell::SetLiveEditor(nullptr);
    return code;
  }
  shell::Entry(program::FindEntry(*o.Run)).Proc();
  return 0;
}

}  // namespace

int ListCatalog() {
  program::StartUnits();
  for (int i = 0; i < shell::EntryCount(); ++i) {
    const shell::TEffectItem& e = shell::Entry(i);
    std::cout << e.Group << '\t' << vga::Cp866ToUtf8(e.FileName) << '\t'
              << vga::Cp866ToUtf8(e.Description) << '\n';
  }
  return 0;
}

int RunScripted(const Options& o) {
  std::string error;
  const auto script = host::ParseKeyScript(o.Keys.value_or(""), error);
  if (!script) {
    std::cerr << "vzt: " << error << "\n";
    return ExitBadInput;
  }
  host::HeadlessHost headless;
  headless.SetScript(*script);
  // The screen as the script left it; when its last key ends the program,
  // the screen at exit.
  bool screenWritten = false, screenFailed = false;
  auto writeScreen = [&] {
    if (!o.Screen || screenWritten) return;
    screenWritten = true;
    std::string why;
    if (!util::WriteFileAtomically(*o.Screen, host::TextScreenUtf8(vga::TextScreen()), why)) {
      std::cerr << "vzt: " << why << "\n";
      screenFailed = true;
    }
  };
  headless.OnScriptDone = writeScreen;
  const vga::ScopedHost scope(&headless);
  const int code = RunProgram(o);
  writeScreen();
  return screenFailed ? ExitNotWritten : code;
}

int RunInteractive(const Options& o) {
  // From the catalogue, the entry focused in the group's list is the one
  // that runs.
  auto entryName = [&]() -> std::string {
    return o.Run ? *o.Run : vga::Cp866ToUtf8(shell::FocusedEntry());
  };
  return RunOnHost(o, entryName, [&] { return RunProgram(o); }, "vzt",
                   "; --headless --keys, --render and --list need neither", program::CatalogBlockNamer());
}

int RunLive(const Options& o) {
  program::StartUnits();
  std::string held;
  const live::LiveOptions live{*o.Live, o.KeepFrame, &held};
  std::string error;
  if (o.Host == HostChoice::Headless) {
    // No window or terminal to note a signal: live mode's own handlers end it
    // cleanly, so that its build folder goes.
    struct sigaction quit {};
    quit.sa_handler = [](int sig) { vga::RequestQuit(sig); };
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &quit, nullptr);
    host::HeadlessHost headless;
    const vga::ScopedHost scope(&headless);
    const int code = live::RunLive(live, error);
    std::cerr << held << std::flush;
    if (!error.empty()) std::cerr << "vzt: " << error << "\n";
    return vga::QuitSignal() != 0 ? 128 + vga::QuitSignal() : code;
  }
  const std::string name = o.Live->substr(o.Live->rfind('/') + 1);
  const int code = RunOnHost(o, [name] { return name; }, [&] { return live::RunLive(live, error); },
                             "vzt", "");
  // The terminal is the shell's again: what the compiler said can be read.
  std::cerr << held << std::flush;
  if (!error.empty() && vga::QuitSignal() == 0) std::cerr << "vzt: " << error << "\n";
  return code;
}

}  // namespace cli
