#include "cli/Render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "cli/Dump.h"
#include "cli/Gif.h"
#include "cli/Output.h"
#include "program/Render.h"
#include "util/Files.h"
#include "vga/Adapter.h"

namespace cli {
namespace {

// Where a GIF's frames go while they come: an unnamed file beside a file
// target, else (a device, a FIFO, a directory that cannot be written) a
// scratch file of the system's; closed when it goes.
class GifScratch {
 public:
  ~GifScratch() {
    if (fd_ >= 0) ::close(fd_);
  }
  // False with error set when the target cannot be written at all.
  bool Open(const std::string& path, std::string& error) {
    struct stat st {};
    const bool stream = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    if (!stream) fd_ = util::OpenUnnamedBeside(path);
    if (fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      return false;
    }
    if (fd_ < 0) {
      std::FILE* scratch = std::tmpfile();
      fd_ = scratch ? ::dup(fileno(scratch)) : -1;
      if (scratch) std::fclose(scratch);
    }
    if (fd_ < 0) {
      error = "cannot write " + path + ": no scratch file: " + std::strerror(errno);
      return false;
    }
    return true;
  }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace

bool RenderToFiles(const Options& o, vga::EffectProc proc, const std::string& label, std::string& error,
                   const host::BlockNamer& namer) {
  program::RenderRequest request = RenderRequestOf(o);
  // --gif: frames From..To of the last run, each as the machine holds it at
  // its frame end (where --frame would take it); the run ends at To.
  const bool toStdout = o.Gif && *o.Gif == "-";
  GifScratch scratch;
  std::string gifError;
  std::unique_ptr<GifRecorder> gif;
  if (o.Gif) {
    request.Frame = *o.To;
    if (!toStdout && !scratch.Open(*o.Gif, error)) return false;
    gif = GifRecorder::ToFd(toStdout ? STDOUT_FILENO : scratch.Fd(),
                            o.EveryFrame ? GifFrames::Every : GifFrames::Playable, gifError);
    if (!gif) {
      error = "cannot write " + *o.Gif + ": " + gifError;
      return false;
    }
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
      std::fprintf(stderr, "\r%s: run %d of %d, frame %llu of %llu ", label.c_str(), run, o.Repeat,
                   static_cast<unsigned long long>(n), static_cast<unsigned long long>(request.Frame));
      shown = true;
    };
  }
  // --dump: the blocks as the effect holds them at the frame's end, when the
  // frame itself is taken.
  std::vector<host::BlockShot> blocks;
  if (o.Dump) {
    request.Progress = [&, progress = request.Progress](int run, uint64_t n) {
      if (progress) progress(run, n);
      if (run == o.Repeat && n == request.Frame) blocks = host::TakeBlocks(namer);
    };
  }
  const vga::Screen frame = program::RenderProc(proc, request);
  if (shown) std::fprintf(stderr, "\r\033[K");
  if (o.Dump &&
      !WriteDump(*o.Dump, DumpFiles(o.Render.value_or(""), request.Frame, frame.Pixels.data(), frame.Dac, blocks),
                 error))
    return false;
  if (!gif && !o.Raw && !o.Png) return true;
  if (!gif) return WriteFrameFiles(o, frame, error);
  if (gifError.empty()) gif->Close(gifError);
  if (!gifError.empty()) {
    error =
        "cannot write " + (toStdout ? std::string("standard output") : *o.Gif) + ": collecting its frames: " + gifError;
    return false;
  }
  if (toStdout) return true;
  util::TOutputFile out{*o.Gif, {}};
  out.Filled = scratch.Fd();
  return util::WriteFiles({out}, error);
}

}  // namespace cli
