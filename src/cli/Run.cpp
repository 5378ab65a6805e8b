/*
 * Wires a file capture into the host's panel, runs the body there, and reduces the outcome to one
 * exit code.
 */
#include "cli/Run.h"

#include <iostream>

#include "cli/Capture.h"
#include "program/Hosts.h"
#include "vga/Keyboard.h"

namespace cli {

int RunOnHost(const Options& o, const std::function<std::string()>& entryName, const std::function<int()>& body,
              const std::string& program, const std::string& neitherHint, const host::BlockNamer& namer) {
  program::HostOptions hostOptions = HostOptionsOf(o);
  FileCapture capture(".", o.ShotScale, o.EveryFrame ? GifFrames::Every : GifFrames::Playable);
  // The panel gets only capture's address, so capture must outlive the run below.
  hostOptions.Panel.Sink = &capture;
  hostOptions.Panel.EntryName = entryName;
  hostOptions.Panel.Namer = namer;
  program::NoHost why;
  const auto code = program::RunOnRealTimeHost(hostOptions, body, why);
  // This tests whether a code is present, not its value, so a body returning 0 still counts as
  // run. A signal overrides that code: signal 15 gives 143.
  if (code && vga::QuitSignal() != 0) return 128 + vga::QuitSignal();
  if (code) return *code;
  if (why.Reason == program::NoHostReason::Neither) why.Message += neitherHint;
  std::cerr << program << ": " << why.Message << "\n";
  return ExitNoHost;
}

}  // namespace cli
