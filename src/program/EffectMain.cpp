// The main program of an effect built on its own from its saved source: the
// module's start-up step registers its entry, which then runs in a window,
// in the terminal, or headless to one frame, as in the catalogue.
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
#include "program/Hosts.h"
#include "program/Render.h"
#include "vga/Adapter.h"
#include "vga/Keyboard.h"
#include "vga/Runtime.h"

namespace {

vga::EffectProc Entry = nullptr;
std::string Name = "effect";

constexpr int BadInput = 2;

int Fail(const std::string& message) {
  std::cerr << Name << ": " << message << "\n";
  return BadInput;
}

std::string Usage() {
  return "Usage: " + Name + " [OPTION]...\n"
         "Runs the effect until a key is pressed: in a window when a display is\n"
         "available, else in the terminal.\n"
         "\n"
         "      --window            run in a window\n"
         "      --terminal          run in the terminal\n"
         "      --fps N             frames per second (default 70; 0 as fast as possible)\n"
         "      --scale N           start the window at N times 640x480\n"
         "      --integer-scale     scale the window's picture by whole multiples only\n"
         "      --frame N           run headless and take the frame of the N-th\n"
         "                          KeyPressed call:\n"
         "      --raw FILE            write display memory (64,000 bytes) and the DAC (768)\n"
         "      --png FILE            write the frame as a 320x200 PNG\n"
         "      --repeat K            run K times, take the frame of the last run\n"
         "      --time HH:MM:SS.hh    the time of day that Randomize reads\n"
         "  -h, --help              show this help and exit\n";
}

int Main(const std::vector<std::string>& args) {
  // The program's options are those of the catalogue's --render and of its
  // hosts; the entry is the one this program registered.
  std::vector<std::string> withEntry;
  bool headlessFrame = false;
  for (const std::string& a : args) {
    if (a == "--frame" || a.rfind("--frame=", 0) == 0) headlessFrame = true;
    if (a == "--list" || a == "--run" || a == "--render" || a == "--keys" || a == "--screen" ||
        a == "--version")
      return Fail("unknown option '" + a + "'\nTry '" + Name + " --help' for more information.");
  }
  if (headlessFrame) withEntry = {"--render", Name};
  withEntry.insert(withEntry.end(), args.begin(), args.end());
  std::string error;
  const auto options = cli::ParseOptions(withEntry, error);
  if (!options) return Fail(error + "\nTry '" + Name + " --help' for more information.");
  const cli::Options& o = *options;
  if (o.Help) {
    std::cout << Usage();
    return 0;
  }
  if (!Entry) return Fail("the program registered no effect");
  if (o.Host == cli::HostChoice::Headless && !o.Render) return Fail("--headless needs --frame N");

  if (o.Render) {
    if (!cli::DistinctFrameFiles(o, error)) return Fail(error);
    const program::Frame frame = program::RenderProc(Entry, cli::RenderRequestOf(o));
    if (cli::WriteFrameFiles(o, frame, error)) return 0;
    Fail(error);
    return 1;  // an output that could not be written is no bad input
  }
  const auto code = program::RunOnRealTimeHost(cli::HostOptionsOf(o), [] { Entry(); return 0; }, error);
  // Ended by a signal: the terminal is back, and the exit code says so.
  if (code && vga::QuitSignal() != 0) return 128 + vga::QuitSignal();
  if (code) return *code;
  // Nowhere to run (no display, no terminal) is no bad input.
  std::cerr << Name << ": " << error << "\n";
  return 1;
}

}  // namespace

// The program's one entry: the last one its modules registered.
void RegisterEffect(std::string_view FileName, vga::EffectProc Proc, int16_t, std::string_view) {
  Entry = Proc;
  Name = std::string(FileName);
}

int RunEffectProgram(int argc, char** argv, vga::EffectProc unit) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return vga::RunTopLevel([&] {
    vga::ResetRuntime();
    vga::ResetAdapter();
    vga::ResetKeyboard();
    unit();
    return Main(args);
  });
}
