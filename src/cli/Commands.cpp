#include "cli/Commands.h"

#include <signal.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/Run.h"
#include "host/Headless.h"
#include "host/KeyScript.h"
#include "live/Live.h"
#include "live/SourceFile.h"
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
// catalogue's source window starts live editing on the file it saved; the
// compiler's words it holds back (in a terminal) are added to held.
int RunProgram(const Options& o, std::string* held) {
  if (!o.Run) {
    shell::SetLiveEditor([held](const std::string& file) {
      std::string why;
      live::RunLive(live::LiveOptions{file, false, held}, why);
      return why;
    });
    const int code = program::RunCatalog();
    shell::SetLiveEditor(nullptr);
    return code;
  }
  const shell::TEffectItem& entry = shell::Entry(program::FindEntry(*o.Run));
  if (o.Try) shell::RunTry(*shell::FindTry(entry.FileName, *o.Try));
  else entry.Proc();
  return 0;
}

}  // namespace

int ListCatalog() {
  program::StartUnits();
  for (int i = 0; i < shell::EntryCount(); ++i) {
    const shell::TEffectItem& e = shell::Entry(i);
    std::cout << e.Group << '\t' << vga::Cp866ToUtf8(e.FileName) << '\t' << vga::Cp866ToUtf8(e.Description) << '\n';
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
  const int code = RunProgram(o, nullptr);
  writeScreen();
  return screenFailed ? ExitNotWritten : code;
}

int RunInteractive(const Options& o) {
  // From the catalogue, the entry focused in the group's list is the one
  // that runs.
  auto entryName = [&]() -> std::string { return o.Run && !o.Try ? *o.Run : vga::Cp866ToUtf8(shell::RunningName()); };
  std::string held;
  const int code = RunOnHost(
      o, entryName, [&] { return RunProgram(o, &held); }, "vzt",
      "; --headless --keys, --render and --list need neither", program::CatalogBlockNamer());
  // The screen is back (the terminal's alternate screen left).
  std::cerr << held << std::flush;
  return code;
}

// Why --live cannot start on this name, as a message (nothing: it can): no
// file, or no regular file, is bad input; a bare name that is a catalogue
// entry gets the command that saves it.  The source is not saved for the
// learner: a command given a file to read writes none, and their own edited
// copy may be in another folder, which a fresh one here would hide.
static std::optional<std::string> LiveSourceProblem(const std::string& source) {
  const auto problem = live::SourceProblem(source);
  if (!problem) return std::nullopt;
  const bool missing = !std::filesystem::exists(std::filesystem::symlink_status(source));
  if (missing && source.find('/') == std::string::npos) {
    const int entry = program::FindEntry(source);
    if (entry >= 0) {
      const std::string name = vga::Cp866ToUtf8(shell::Entry(entry).FileName);
      return source + ": no such file here; " + name + " is an entry of the catalogue: 'vzt --save " + name +
             "' saves its source here, then 'vzt --live " + name + "' edits it";
    }
  }
  return *problem;
}

int RunLive(const Options& o) {
  program::StartUnits();
  if (const auto problem = LiveSourceProblem(*o.Live)) {
    std::cerr << "vzt: " << *problem << "\n";
    return ExitBadInput;
  }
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
  const int code = RunOnHost(
      o, [name] { return name; }, [&] { return live::RunLive(live, error); }, "vzt", "");
  // The screen is back: what the compiler said, held until now.
  std::cerr << held << std::flush;
  if (!error.empty() && vga::QuitSignal() == 0) std::cerr << "vzt: " << error << "\n";
  return code;
}

}  // namespace cli
