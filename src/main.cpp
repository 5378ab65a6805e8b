// vzt: the command line, the choice of host, and the wiring of the program.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "cli/Output.h"
#include "host/Headless.h"
#include "host/KeyScript.h"
#include "program/Catalog.h"
#include "program/Hosts.h"
#include "program/Program.h"
#include "shell/EffectCatalog.h"
#include "util/Files.h"
#include "vga/Cp866.h"
#include "vga/Runtime.h"

namespace {

constexpr int BadInput = 2;

int Fail(const std::string& message) {
  std::cerr << "vzt: " << message << "\n";
  return BadInput;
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
  const auto frame = program::RenderEntry(*o.Render, cli::RenderRequestOf(o));
  if (!frame) return Fail(program::NoEntryMessage(*o.Render));
  std::string error;
  return cli::WriteFrameFiles(o, *frame, error) ? 0 : Fail(error);
}

// Runs the program on the current host: one entry (--run) or the catalogue.
// The units have started.
int RunProgram(const cli::Options& o) {
  if (!o.Run) return program::RunCatalog();
  shell::RunEffectAt(program::FindEntry(*o.Run), *shell::EffectCatalog());
  return 0;
}

int RunScripted(const cli::Options& o) {
  std::string error;
  const auto script = host::ParseKeyScript(o.Keys.value_or(""), error);
  if (!script) return Fail(error);
  host::HeadlessHost headless;
  headless.SetScript(*script);
  bool screenFailed = false;
  if (o.Screen) {
    headless.OnScriptDone = [&] {
      std::string why;
      if (!util::WriteFileAtomically(*o.Screen, host::TextScreenUtf8(), why)) {
        std::cerr << "vzt: " << why << "\n";
        screenFailed = true;
      }
    };
  }
  const vga::ScopedHost scope(&headless);
  const int code = RunProgram(o);
  return screenFailed ? BadInput : code;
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

  program::StartUnits();
  if (o.Run && program::FindEntry(*o.Run) < 0) return Fail(program::NoEntryMessage(*o.Run));
  if (o.Host == cli::HostChoice::Headless) return RunScripted(o);
  const auto code = program::RunOnRealTimeHost(cli::HostOptionsOf(o), [&] { return RunProgram(o); }, error);
  if (code) return *code;
  if (error.rfind("no display and no terminal", 0) == 0) error += ": use --headless --keys, --render or --list";
  return Fail(error);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return vga::RunTopLevel([&] { return Main(args); });
}
