// The main program of an effect built on its own from its saved source: the
// module's start-up step registers its entry, which then runs in a window,
// in the terminal (with the front panel's screenshots and recordings, as in
// the catalogue), or headless to one frame or a GIF.
//
// The build writes the program's main function, which calls
//   RunEffectProgram(argc, argv, UnitNAME)
// with the start-up step of the module it builds.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Render.h"
#include "cli/Run.h"
#include "program/BlockNames.h"
#include "vga/Adapter.h"
#include "vga/Cp866.h"
#include "vga/Faults.h"
#include "vga/Keyboard.h"
#include "vga/Pc.h"
#include "vga/Runtime.h"

namespace {

vga::EffectProc Entry = nullptr;
std::string EntryName = "effect";    // its file name, UTF-8
std::string EntryDescription;        // UTF-8
std::string ProgramName = "effect";  // as the program was started, for messages

int Fail(const std::string& message) {
  std::cerr << ProgramName << ": " << message << "\n";
  return cli::ExitBadInput;
}

int Main(const std::vector<std::string>& args) {
  std::string error;
  const auto options = cli::ParseOptions(args, error, cli::Program::EffectAlone);
  if (!options) return Fail(error + "\nTry '" + ProgramName + " --help' for more information.");
  const cli::Options& o = *options;
  if (o.Help) {
    std::cout << cli::EffectUsageText(ProgramName, EntryName, EntryDescription);
    return 0;
  }
  if (!Entry) return Fail("the program registered no effect");
  if (o.Render) {
    if (!cli::DistinctFrameFiles(o, error)) return Fail(error);
    if (cli::RenderToFiles(o, Entry, ProgramName, error, program::FileBlockNamer())) return 0;
    std::cerr << ProgramName << ": " << error << "\n";
    return cli::ExitNotWritten;  // an output that could not be written is no bad input
  }
  return cli::RunOnHost(
      o, [] { return EntryName; },
      [] {
        Entry();
        return 0;
      },
      ProgramName, "; --frame N and --gif FILE need neither", program::FileBlockNamer());
}

}  // namespace

// The program's one entry: the last one its modules registered.
void RegisterEffect(std::string_view FileName, vga::EffectProc Proc, int16_t, std::string_view Description) {
  Entry = Proc;
  EntryName = vga::Cp866ToUtf8(FileName);
  EntryDescription = vga::Cp866ToUtf8(Description);
}

int RunEffectProgram(int argc, char** argv, vga::EffectProc unit) {
  if (argc > 0 && argv[0] && *argv[0]) {
    ProgramName = argv[0];
    ProgramName = ProgramName.substr(ProgramName.find_last_of('/') + 1);
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Before any host: a host's own handlers put the screen back, then hand
  // a fault on to the report.
  vga::InstallFaultReports();
  return vga::RunTopLevel([&] {
    vga::ResetPc();
    unit();
    return Main(args);
  });
}
