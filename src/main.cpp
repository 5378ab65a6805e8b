// vzt: the command line's options, each sent where it is done.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Render.h"
#include "live/LiveChild.h"
#include "live/LiveBuild.h"
#include "program/Catalog.h"
#include "program/Program.h"
#include "vga/Faults.h"
#include "vga/Runtime.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "vzt: " << message << "\n";
  return cli::ExitBadInput;
}

// What went to standard output must have arrived: a full disk or a closed
// pipe is an error, as it is for every command-line tool.
int Flushed(int code) {
  std::cout.flush();
  if (std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  const int e = errno;
  std::cerr << "vzt: write error on standard output" << (e ? ": " + std::string(std::strerror(e)) : "") << "\n";
  return 1;
}

int Main(const std::vector<std::string>& args) {
  std::string error;
  const auto options = cli::ParseOptions(args, error);
  if (!options) return Fail(error + "\nTry 'vzt --help' for more information.");
  const cli::Options& o = *options;
  if (o.Help) {
    std::cout << cli::UsageText();
    return Flushed(0);
  }
  if (o.Version) {
    std::cout << "vzt " << VZT_VERSION << "\n";
    return Flushed(0);
  }
  if (o.List) return Flushed(cli::ListCatalog());
  if (o.Render) {
    // Two outputs that are one file are refused before the run, not after it.
    if (!cli::DistinctFrameFiles(o, error)) return Fail(error);
    std::string why;
    const vga::EffectProc proc = o.Try ? program::FreshTry(*o.Render, *o.Try, why) : program::FreshEntry(*o.Render);
    if (!proc) return Fail(o.Try ? why : program::NoEntryMessage(*o.Render));
    if (cli::RenderToFiles(o, proc, "vzt: " + *o.Render, error, program::CatalogBlockNamer())) return 0;
    std::cerr << "vzt: " << error << "\n";
    return cli::ExitNotWritten;
  }
  if (o.Live) return cli::RunLive(o);
  if (o.Save || o.SaveAll)
    return program::SaveSources(o.Save.value_or(""), o.SaveAll.value_or(o.SaveDir), o.Force, std::cerr);
  program::StartUnits();
  if (o.Run && program::FindEntry(*o.Run) < 0) return Fail(program::NoEntryMessage(*o.Run));
  if (o.Run && o.Try) {
    std::string why;
    if (!program::FreshTry(*o.Run, *o.Try, why)) return Fail(why);
  }
  if (o.Host == cli::HostChoice::Headless) return cli::RunScripted(o);
  return cli::RunInteractive(o);
}

}  // namespace

int main(int argc, char** argv) {
  // The child process of live editing, which runs a learner's library.
  if (argc > 1 && std::string_view(argv[1]) == "--live-child") return live::ChildMain(argc - 2, argv + 2);
  // vzt-cc's preparation of a saved source, by live editing's own rule.
  if (argc > 1 && std::string_view(argv[1]) == "--prepare-source") return live::PrepareMain(argc - 2, argv + 2);
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Before any host: a host's own handlers put the screen back, then hand
  // a fault in an effect on to the report.
  vga::InstallFaultReports();
  return vga::RunTopLevel([&] { return Main(args); });
}
