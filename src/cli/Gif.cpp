#include "cli/Gif.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace cli {

int GifDelays::Next(double fps) {
  if (fps <= 0) return 0;
  elapsed_ += 100.0 / fps;
  const auto end = static_cast<int64_t>(std::llround(elapsed_));
  const int delay = static_cast<int>(end - shown_);
  shown_ = end;
  return delay;
}

// Where the bytes go: memory or a descriptor, with the system's reason for a
// failed write kept for the message.
struct GifWriter::Output {
  std::string* Memory = nullptr;
  int Fd = -1;
  int Errno = 0;
};

namespace {

int WriteBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<GifWriter::Output*>(gif->UserData);
  if (out->Memory) {
    out->Memory->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
  }
  int done = 0;
  while (done < length) {
    const ssize_t n = ::write(out->Fd, data + done, static_cast<std::size_t>(length - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      out->Errno = errno;
      return done;
    }
    done += static_cast<int>(n);
  }
  return done;
}

GifFileType* Gif(void* p) { return static_cast<GifFileType*>(p); }

// A DAC as a GIF colour table (freed by the caller).
ColorMapObject* ColourTable(const vga::DacTable& dac) {
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i].Red = vga::DacTo8Bit(dac[3 * i]);
    colours[i].Green = vga::DacTo8Bit(dac[3 * i + 1]);
    colours[i].Blue = vga::DacTo8Bit(dac[3 * i + 2]);
  }
  return GifMakeMapObject(256, colours);
}

}  // namespace

GifWriter::GifWriter() : out_(std::make_unique<Output>()) {}

GifWriter::~GifWriter() {
  if (gif_) {
    int e = 0;
    EGifCloseFile(Gif(gif_), &e);
  }
}

std::unique_ptr<GifWriter> GifWriter::ToFd(int fd, std::string& error) {
  std::unique_ptr<GifWriter> w(new GifWriter());
  w->out_->Fd = fd;
  if (!w->Start(error)) return nullptr;
  return w;
}

std::unique_ptr<GifWriter> GifWriter::ToMemory(std::string& out, std::string& error) {
  std::unique_ptr<GifWriter> w(new GifWriter());
  w->out_->Memory = &out;
  if (!w->Start(error)) return nullptr;
  return w;
}

bool GifWriter::Start(std::string& error) {
  int e = 0;
  gif_ = EGifOpen(out_.get(), WriteBytes, &e);
  if (!gif_) {
    error = Reason(e);
    return false;
  }
  // Delays and the loop need GIF89a; the screen is written with the first
  // frame, whose palette it takes.
  EGifSetGifVersion(Gif(gif_), true);
  return true;
}

std::string GifWriter::Reason(int gifError) const {
  if (out_->Errno != 0) return std::strerror(out_->Errno);
  const char* s = GifErrorString(gifError);
  return s ? s : "GIF error " + std::to_string(gifError);
}

bool GifWriter::Add(const uint8_t* pixels, const vga::DacTable& dac, int delay, std::string& error) {
  GifFileType* gif = Gif(gif_);
  if (!gif) {
    error = "the GIF is closed";
    return false;
  }
  auto failed = [&] {
    error = Reason(gif->Error);
    return false;
  };
  if (frames_ == 0) {
    first_ = dac;
    ColorMapObject* table = ColourTable(dac);
    const int r = EGifPutScreenDesc(gif, 320, 200, 8, 0, table);
    GifFreeMapObject(table);
    if (r == GIF_ERROR) return failed();
    // Played in a loop, as the effect runs.
    static const char netscape[] = "NETSCAPE2.0";
    const GifByteType loop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 11, netscape) == GIF_ERROR || EGifPutExtensionBlock(gif, 3, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR)
      return failed();
  }
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = std::max(0, std::min(delay, 0xFFFF));
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType control[4];
  EGifGCBToExtension(&gcb, control);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR) return failed();
  ColorMapObject* local = dac == first_ ? nullptr : ColourTable(dac);
  // giflib keeps a copy of the last frame's own table and, given none, lets
  // go of it without freeing it: that is done here.
  if (!local && gif->Image.ColorMap) {
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
  }
  const int r = EGifPutImageDesc(gif, 0, 0, 320, 200, false, local);
  if (local) GifFreeMapObject(local);
  if (r == GIF_ERROR) return failed();
  GifPixelType row[320];
  for (int y = 0; y < 200; ++y) {
    std::memcpy(row, pixels + 320 * y, 320);
    if (EGifPutLine(gif, row, 320) == GIF_ERROR) return failed();
  }
  if (out_->Errno != 0) return failed();
  ++frames_;
  return true;
}

bool GifWriter::Close(std::string& error) {
  GifFileType* gif = Gif(gif_);
  gif_ = nullptr;
  if (!gif) return true;
  int e = 0;
  if (frames_ == 0) {
    // A GIF needs a screen: a file of no frames is one black frame's screen.
    ColorMapObject* table = ColourTable(vga::DacTable{});
    EGifPutScreenDesc(gif, 320, 200, 8, 0, table);
    GifFreeMapObject(table);
  }
  if (EGifCloseFile(gif, &e) == GIF_ERROR || out_->Errno != 0) {
    error = Reason(e);
    return false;
  }
  return true;
}

}  // namespace cli

namespace cli {

std::unique_ptr<GifRecorder> GifRecorder::ToFd(int fd, GifFrames which, std::string& error) {
  std::unique_ptr<GifRecorder> r(new GifRecorder(which));
  r->writer_ = GifWriter::ToFd(fd, error);
  if (!r->writer_) return nullptr;
  return r;
}

bool GifRecorder::WriteHeld(int64_t until, std::string& error) {
  held_ = false;
  // The last frame of a clip ends where the clip does, but never sooner
  // than a viewer shows it.
  const int delay = static_cast<int>(std::max<int64_t>(2, until - heldStart_));
  return writer_->Add(heldPixels_.data(), heldDac_, delay, error);
}

bool GifRecorder::Add(const uint8_t* pixels, const vga::DacTable& dac, double fps, std::string& error) {
  if (which_ == GifFrames::Every) return writer_->Add(pixels, dac, delays_.Next(fps), error);
  const auto start = static_cast<int64_t>(std::llround(clock_));
  if (fps > 0) clock_ += 100.0 / fps;
  if (held_ && start - heldStart_ < 2) return true;  // the held frame still shows
  if (held_ && !WriteHeld(start, error)) return false;
  heldPixels_.assign(pixels, pixels + 64000);
  heldDac_ = dac;
  heldStart_ = start;
  held_ = true;
  return true;
}

bool GifRecorder::Close(std::string& error) {
  if (held_ && !WriteHeld(static_cast<int64_t>(std::llround(clock_)), error)) return false;
  return writer_->Close(error);
}

}  // namespace cli
