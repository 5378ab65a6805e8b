// vzt: the command line, the choice of host, and the wiring of the program.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Capture.h"
#include "cli/Gif.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "host/Headless.h"
#include "host/KeyScript.h"
#include "live/Live.h"
#include "live/LiveChild.h"
#include "program/Catalog.h"
#include "program/Hosts.h"
#include "program/Program.h"
#include "shell/CatalogApp.h"
#include "shell/EffectCatalog.h"
#include "tv/App.h"
#include "util/Files.h"
#include "vga/Cp866.h"
#include "vga/Keyboard.h"
#include "vga/Runtime.h"

namespace {

constexpr int BadInput = 2;
// The command line was right, but there is nowhere to run: no display for a
// window and no terminal (or the one asked for cannot be opened).
constexpr int NoPlaceToRun = 1;

int Fail(const std::string& message) {
  std::cerr << "vzt: " << message << "\n";
  return BadInput;
}

// An output that could not be written is no bad input: the command was right.
constexpr int NotWritten = 1;

int WriteFailed(const std::string& message) {
  std::cerr << "vzt: " << message << "\n";
  return NotWritten;
}

// What went to standard output must have arrived: a full disk or a closed
// pipe is an error, as it is for every command-line tool.
int Flushed(int code) {
  std::cout.flush();
  if (std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  const int e = errno;
  std::cerr << "vzt: write error on standard output" << (e ? ": " + std::string(std::strerror(e)) : "")
            << "\n";
  return 1;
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
  std::string error;
  // Two outputs that are one file are refused before the run, not after it.
  if (!cli::DistinctFrameFiles(o, error)) return Fail(error);
  program::RenderRequest request = cli::RenderRequestOf(o);
  // --gif: frames From..To of the last run, each as the machine holds it at
  // its frame end (where --frame would take it); the run ends at To.  The
  // frames are compressed into a scratch file as they come, so a long range
  // does not grow in memory, and the whole file then goes to its place like
  // every output (util::WriteFiles, from a mapping of the scratch file).
  std::string gifError;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> scratch(nullptr, std::fclose);
  std::unique_ptr<cli::GifRecorder> gif;
  if (o.Gif) {
    request.Frame = *o.To;
    scratch.reset(std::tmpfile());
    if (!scratch) return WriteFailed("cannot write " + *o.Gif + ": no scratch file: " + std::strerror(errno));
    gif = cli::GifRecorder::ToFd(fileno(scratch.get()), o.EveryFrame ? cli::GifFrames::Every : cli::GifFrames::Playable,
                                 gifError);
    if (!gif) return WriteFailed("cannot write " + *o.Gif + ": " + gifError);
  }
  auto takeGifFrame = [&](int run, uint64_t n) {
    if (!gif || run != o.Repeat || n < *o.From || n > *o.To || !gifError.empty()) return;
    gif->Add(vga::VgaSeg(), vga::Dac(), o.Fps, gifError);
  };
  // A long render says how far it is, on a terminal, four times a second.
  using Clock = std::chrono::steady_clock;
  Clock::time_point next = Clock::now() + std::chrono::milliseconds(500);
  bool shown = false;
  request.Progress = takeGifFrame;
  if (isatty(STDERR_FILENO)) {
    request.Progress = [&](int run, uint64_t n) {
      takeGifFrame(run, n);
      if ((n & 0xFFF) != 0 || Clock::now() < next) return;
      next = Clock::now() + std::chrono::milliseconds(250);
      std::fprintf(stderr, "\rvzt: %s: run %d of %d, frame %llu of %llu ", o.Render->c_str(), run,
                   o.Repeat, static_cast<unsigned long long>(n),
                   static_cast<unsigned long long>(request.Frame));
      shown = true;
    };
  }
  const auto frame = program::RenderEntry(*o.Render, request);
  if (shown) std::fprintf(stderr, "\r\033[K");
  if (!frame) return Fail(program::NoEntryMessage(*o.Render));
  if (gif) {
    if (gifError.empty()) gif->Close(gifError);
    if (!gifError.empty()) return WriteFailed("cannot write " + *o.Gif + ": collecting its frames: " + gifError);
    struct stat st {};
    const int fd = fileno(scratch.get());
    if (fstat(fd, &st) != 0 || st.st_size <= 0) return WriteFailed("cannot write " + *o.Gif + ": the scratch file is gone");
    const auto size = static_cast<std::size_t>(st.st_size);
    void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (bytes == MAP_FAILED) return WriteFailed("cannot write " + *o.Gif + ": " + std::strerror(errno));
    util::TOutputFile out{*o.Gif == "-" ? "standard output" : *o.Gif, {static_cast<const char*>(bytes), size}};
    if (*o.Gif == "-") out.Fd = 1;
    const bool written = util::WriteFiles({out}, error);
    munmap(bytes, size);
    return written ? 0 : WriteFailed(error);
  }
  return cli::WriteFrameFiles(o, *frame, error) ? 0 : WriteFailed(error);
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
  // The screen as the script left it; when its last key ends the program,
  // the screen at exit.
  bool screenWritten = false, screenFailed = false;
  auto writeScreen = [&] {
    if (!o.Screen || screenWritten) return;
    screenWritten = true;
    std::string why;
    if (!util::WriteFileAtomically(*o.Screen, host::TextScreenUtf8(), why)) {
      std::cerr << "vzt: " << why << "\n";
      screenFailed = true;
    }
  };
  headless.OnScriptDone = writeScreen;
  const vga::ScopedHost scope(&headless);
  const int code = RunProgram(o);
  writeScreen();
  return screenFailed ? NotWritten : code;
}

// --live FILE: the learner's source, built and run again at every save, on
// the host the options choose (headless: for tests, as fast as it goes).
int RunLive(const cli::Options& o) {
  program::StartUnits();
  const live::LiveOptions live{*o.Live, o.KeepFrame};
  std::string error;
  if (o.Host == cli::HostChoice::Headless) {
    // No window or terminal to note a signal: live mode's own handlers end it
    // cleanly, so that its build folder goes.
    struct sigaction quit {};
    quit.sa_handler = [](int sig) { vga::RequestQuit(sig); };
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &quit, nullptr);
    host::HeadlessHost headless;
    const vga::ScopedHost scope(&headless);
    const int code = live::RunLive(live, error);
    if (!error.empty()) std::cerr << "vzt: " << error << "\n";
    return vga::QuitSignal() != 0 ? 128 + vga::QuitSignal() : code;
  }
  program::HostOptions hostOptions = cli::HostOptionsOf(o);
  cli::FileCapture capture(".", o.ShotScale);
  hostOptions.Panel.Sink = &capture;
  const std::string name = o.Live->substr(o.Live->rfind('/') + 1);
  hostOptions.Panel.EntryName = [name] { return name; };
  const auto code = program::RunOnRealTimeHost(hostOptions, [&] { return live::RunLive(live, error); }, error);
  if (code && vga::QuitSignal() != 0) return 128 + vga::QuitSignal();
  if (!error.empty()) std::cerr << "vzt: " << error << "\n";
  return code ? *code : NoPlaceToRun;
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
  if (o.List) return Flushed(ListCatalog());
  if (o.Render) return Render(o);
  if (o.Live) return RunLive(o);
  if (o.Save || o.SaveAll) return program::SaveSources(o.Save.value_or(""), o.SaveAll.value_or(o.SaveDir), o.Force, std::cerr);

  program::StartUnits();
  if (o.Run && program::FindEntry(*o.Run) < 0) return Fail(program::NoEntryMessage(*o.Run));
  if (o.Host == cli::HostChoice::Headless) return RunScripted(o);
  program::HostOptions hostOptions = cli::HostOptionsOf(o);
  cli::FileCapture capture(".", o.ShotScale, o.EveryFrame ? cli::GifFrames::Every : cli::GifFrames::Playable);
  hostOptions.Panel.Sink = &capture;
  hostOptions.Panel.EntryName = [&]() -> std::string {
    if (o.Run) return *o.Run;
    // From the catalogue: the entry focused in the group's list is the one
    // that runs.
    auto* dialog = tv::Desktop ? dynamic_cast<shell::TGroupDialog*>(tv::Desktop->Current) : nullptr;
    if (!dialog || !dialog->ListBox || !dialog->ListBox->List || dialog->ListBox->Range == 0) return {};
    return vga::Cp866ToUtf8(shell::FileNameOf(dialog->ListBox->Focused, *dialog->ListBox->List));
  };
  const auto code = program::RunOnRealTimeHost(hostOptions, [&] { return RunProgram(o); }, error);
  // Ended by a signal: the terminal is back, and the exit code says so.
  if (code && vga::QuitSignal() != 0) return 128 + vga::QuitSignal();
  if (code) return *code;
  if (error.rfind("no display and no terminal", 0) == 0)
    error += "; --headless --keys, --render and --list need neither";
  std::cerr << "vzt: " << error << "\n";
  return NoPlaceToRun;
}

}  // namespace

int main(int argc, char** argv) {
  // The child process of live editing, which runs a learner's library.
  if (argc > 1 && std::string_view(argv[1]) == "--live-child") return live::ChildMain(argc - 2, argv + 2);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return vga::RunTopLevel([&] { return Main(args); });
}
