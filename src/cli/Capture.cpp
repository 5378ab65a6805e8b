/*
 * Turns a screen into a PNG file and a run of frames into a GIF file, with a short note on the
 * outcome. Both go into a temporary file first, which Finish syncs, closes and renames, or removes
 * on failure. Shot does all its work in one call. A recording lives across calls in gif_, fd_ and
 * temp_: StartRecording sets them up, RecordFrame adds to them, and StopRecording or Abandon ends
 * them.
 */
#include "cli/Capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "cli/Output.h"
#include "host/Picture.h"
#include "util/Files.h"

namespace cli {
namespace {

// A file name's stem from an entry's name: letters, digits, - and _ only.
std::string Stem(const std::string& name) {
  std::string s;
  for (char c : name) {
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    // Works byte by byte, so a two-byte UTF-8 letter gives "__". A slash is replaced too, which
    // keeps the name inside the target directory.
    s += plain ? c : '_';
  }
  return s.empty() ? "vzt" : s;
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// The 4:3 picture of scale N (N x 640 x 480) of a w x h picture, nearest
// neighbour as the window shows it.
std::vector<uint32_t> Scaled(const uint32_t* src, int w, int h, int scale) {
  const host::Rect r{0, 0, scale * host::BaseW, scale * host::BaseH};
  // Widened before multiplying, so that a large scale is not computed in int.
  std::vector<uint32_t> out(static_cast<std::size_t>(r.W) * r.H);
  host::ScaleNearest(src, w, h, out.data(), r.W, r);
  return out;
}

}  // namespace

std::string ShotPng(const vga::Screen& s, int scale) {
  if (s.Graphics()) {
    // 256 colours of three components each.
    std::string palette(768, '\0');
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<char>(vga::DacTo8Bit(s.Dac[i]));
    if (scale <= 0)
      return PngIndexed(320, 200, {reinterpret_cast<const char*>(s.Pixels.data()), vga::PictureBytes}, palette);
    // The indices scale as the colours would.
    std::vector<uint32_t> wide(s.Pixels.data(), s.Pixels.data() + vga::PictureBytes);
    // Nearest neighbour copies values and never blends them, so an index comes out as a valid
    // index. At scale 1 a pixel becomes 2 wide and 2.4 rows high on average (480 / 200).
    const std::vector<uint32_t> big = Scaled(wide.data(), 320, 200, scale);
    std::string indices(big.size(), '\0');
    for (std::size_t i = 0; i < big.size(); ++i) indices[i] = static_cast<char>(big[i]);
    return PngIndexed(scale * host::BaseW, scale * host::BaseH, indices, palette);
  }
  std::vector<uint32_t> text(static_cast<std::size_t>(host::TextPixW) * host::TextPixH);
  host::DrawScreen(text.data(), s);
  std::vector<uint32_t> scaled;
  const uint32_t* src = text.data();
  int w = host::TextPixW, h = host::TextPixH;
  if (scale > 0) {
    scaled = Scaled(text.data(), w, h, scale);
    src = scaled.data();
    w = scale * host::BaseW;
    h = scale * host::BaseH;
  }
  std::string rgb(static_cast<std::size_t>(w) * h * 3, '\0');
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    // A dot is 0xRRGGBB in an integer: 0xAA5500 gives the bytes AA, 55, 00.
    rgb[3 * i] = static_cast<char>(src[i] >> 16);
    rgb[3 * i + 1] = static_cast<char>(src[i] >> 8);
    rgb[3 * i + 2] = static_cast<char>(src[i]);
  }
  return PngRgb(w, h, rgb);
}

FileCapture::~FileCapture() {
  std::string note;
  // Ends a running recording properly, so its file still gets a name; nobody is left to read the
  // note.
  if (Recording()) StopRecording(note);
}

namespace {

// The first free name of stem + ext, stem-2 + ext, ... in dir, as the
// recording's note gives it before the file has its name.
std::string FreeName(const std::string& dir, const std::string& stem, const std::string& ext) {
  for (int n = 1; n < 1000; ++n) {
    const std::string name = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ext;
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link counts as a taken name.
    if (::lstat((dir + "/" + name).c_str(), &st) != 0) return name;
  }
  return stem + ext;
}

std::string CannotSave(const std::string& name, const std::string& why) { return "cannot save " + name + ": " + why; }

// The file at temp, complete, is given the mode of a new file, put on disk
// and closed, then named stem + ext (or the first free one after it); on
// failure it is removed and note says why.
bool Finish(int fd, const std::string& temp, const std::string& dir, const std::string& stem, const std::string& ext,
            std::string& name, std::string& note) {
  int e = 0;
  if (::fchmod(fd, static_cast<mode_t>(util::NewFileMode())) != 0 || ::fsync(fd) != 0) e = errno;
  // Closes on every path, but keeps the first error, since that one explains the failure.
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && util::RenameToFreeName(temp, dir, stem, ext, name, e)) return true;
  ::unlink(temp.c_str());
  // The name is still empty when a step before the renaming failed.
  note = CannotSave(name.empty() ? stem + ext : name, std::strerror(e));
  return false;
}

}  // namespace

bool FileCapture::Shot(const std::string& name, uint64_t frame, const vga::Screen& s, std::string& note) {
  const std::string stem = s.Graphics() ? Stem(name) + "-" + std::to_string(frame) : "vzt-" + TimeStamp();
  const std::string png = ShotPng(s, scale_);
  if (png.empty()) {
    note = CannotSave(stem + ".png", "the PNG could not be made");
    return false;
  }
  std::string temp;
  const int fd = util::CreateTemporary(dir_, stem + ".png", temp);
  if (fd < 0) {
    note = CannotSave(stem + ".png", std::strerror(errno));
    return false;
  }
  for (std::size_t done = 0; done < png.size();) {
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, hence the loop. A result of 0 sets no errno and
    // would repeat forever, so it is reported as a full disk.
    if (n <= 0) {
      note = CannotSave(stem + ".png", std::strerror(n < 0 ? errno : ENOSPC));
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  std::string file;
  if (!Finish(fd, temp, dir_, stem, ".png", file, note)) return false;
  note = "saved " + file;
  return true;
}

bool FileCapture::StartRecording(const std::string& name, uint64_t frame, std::string& note) {
  // The members hold one recording at a time, so a running one is finished first.
  if (Recording()) StopRecording(note);
  recordStem_ = Stem(name) + "-" + std::to_string(frame);
  recordName_ = FreeName(dir_, recordStem_, ".gif");
  fd_ = util::CreateTemporary(dir_, recordName_, temp_);
  if (fd_ < 0) {
    note = CannotSave(recordName_, std::strerror(errno));
    return false;
  }
  std::string error;
  gif_ = GifRecorder::ToFd(fd_, frames_, error);
  if (!gif_) {
    note = CannotSave(recordName_, error);
    Abandon();
    return false;
  }
  note = "recording " + recordName_;
  return true;
}

bool FileCapture::RecordFrame(const vga::Screen& s, double fps, std::string& note) {
  if (!gif_) return false;
  std::string error;
  // A frame that fails ends the whole recording: Abandon deletes what was written so far.
  if (gif_->Add(s.Pixels.data(), s.Dac, fps, error)) return true;
  note = "recording stopped: " + CannotSave(recordName_, error);
  Abandon();
  return false;
}

bool FileCapture::StopRecording(std::string& note) {
  if (!gif_) return false;
  std::string error;
  const bool closed = gif_->Close(error);
  // Read before the reset destroys the recorder.
  const uint64_t frames = gif_->Frames();
  gif_.reset();
  if (!closed) {
    note = CannotSave(recordName_, error);
    Abandon();
    return false;
  }
  const int fd = fd_;
  // Finish closes the descriptor whatever happens, so the member gives it up first and it cannot
  // be closed twice.
  fd_ = -1;
  std::string file;
  if (!Finish(fd, temp_, dir_, recordStem_, ".gif", file, note)) return false;
  note = "saved " + file + ", " + std::to_string(frames) + " frames";
  return true;
}

// Drops the recorder before closing the descriptor it writes to. It also works when gif_ is
// already reset, as after a failed Close.
void FileCapture::Abandon() {
  gif_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
}

}  // namespace cli
