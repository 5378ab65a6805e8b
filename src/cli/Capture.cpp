#include "cli/Capture.h"

#include <fcntl.h>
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
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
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
  std::vector<uint32_t> out(static_cast<std::size_t>(r.W) * r.H);
  host::ScaleNearest(src, w, h, out.data(), r.W, r);
  return out;
}

}  // namespace

std::string ShotPng(const host::ScreenPicture& p, int scale) {
  if (p.Graphics) {
    std::string palette(768, '\0');
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<char>(vga::DacTo8Bit((*p.Dac)[i]));
    if (scale <= 0)
      return PngIndexed(320, 200, {reinterpret_cast<const char*>(p.Pixels), 64000}, palette);
    // The indices scale as the colours would.
    std::vector<uint32_t> wide(p.Pixels, p.Pixels + 64000);
    const std::vector<uint32_t> big = Scaled(wide.data(), 320, 200, scale);
    std::string indices(big.size(), '\0');
    for (std::size_t i = 0; i < big.size(); ++i) indices[i] = static_cast<char>(big[i]);
    return PngIndexed(scale * host::BaseW, scale * host::BaseH, indices, palette);
  }
  std::vector<uint32_t> scaled;
  const uint32_t* src = p.Rgb;
  int w = p.W, h = p.H;
  if (scale > 0) {
    scaled = Scaled(p.Rgb, p.W, p.H, scale);
    src = scaled.data();
    w = scale * host::BaseW;
    h = scale * host::BaseH;
  }
  std::string rgb(static_cast<std::size_t>(w) * h * 3, '\0');
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    rgb[3 * i] = static_cast<char>(src[i] >> 16);
    rgb[3 * i + 1] = static_cast<char>(src[i] >> 8);
    rgb[3 * i + 2] = static_cast<char>(src[i]);
  }
  return PngRgb(w, h, rgb);
}

FileCapture::~FileCapture() {
  std::string note;
  if (Recording()) StopRecording(note);
}

int FileCapture::Reserve(const std::string& stem, const std::string& ext, std::string& name,
                         std::string& error) {
  for (int n = 1; n < 1000; ++n) {
    name = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ext;
    const std::string path = dir_ + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      error = "cannot write " + name + ": " + std::strerror(errno);
      return -1;
    }
  }
  error = "cannot write " + stem + ext + ": a thousand such files exist";
  return -1;
}

bool FileCapture::Shot(const std::string& name, uint64_t frame, const host::ScreenPicture& p,
                       std::string& note) {
  const std::string stem = p.Graphics ? Stem(name) + "-" + std::to_string(frame) : "vzt-" + TimeStamp();
  const std::string png = ShotPng(p, scale_);
  std::string file, error;
  const int fd = Reserve(stem, ".png", file, error);
  if (fd < 0) {
    note = error;
    return false;
  }
  ::close(fd);
  const std::string path = dir_ + "/" + file;
  if (png.empty()) {
    error = "cannot write " + file + ": the PNG could not be made";
  } else if (util::WriteFileAtomically(path, png, error)) {
    note = "saved " + file;
    return true;
  }
  ::unlink(path.c_str());
  note = error;
  return false;
}

bool FileCapture::StartRecording(const std::string& name, uint64_t frame, std::string& note) {
  if (Recording()) StopRecording(note);
  std::string error;
  fd_ = Reserve(Stem(name) + "-" + std::to_string(frame), ".gif", recordName_, error);
  if (fd_ < 0) {
    note = error;
    return false;
  }
  gif_ = GifWriter::ToFd(fd_, error);
  if (!gif_) {
    note = "cannot record " + recordName_ + ": " + error;
    Abandon();
    return false;
  }
  delays_ = GifDelays();
  note = "recording " + recordName_;
  return true;
}

bool FileCapture::RecordFrame(const uint8_t* pixels, const vga::DacTable& dac, double fps,
                              std::string& note) {
  if (!gif_) return false;
  std::string error;
  if (gif_->Add(pixels, dac, delays_.Next(fps), error)) return true;
  note = "recording stopped: cannot write " + recordName_ + ": " + error;
  Abandon();
  return false;
}

bool FileCapture::StopRecording(std::string& note) {
  if (!gif_) return false;
  std::string error;
  const uint64_t frames = gif_->Frames();
  bool ok = gif_->Close(error);
  gif_.reset();
  if (ok && ::close(fd_) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  fd_ = -1;
  if (!ok) {
    note = "cannot write " + recordName_ + ": " + error;
    ::unlink((dir_ + "/" + recordName_).c_str());
    return false;
  }
  note = "saved " + recordName_ + ", " + std::to_string(frames) + " frames";
  return true;
}

void FileCapture::Abandon() {
  gif_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink((dir_ + "/" + recordName_).c_str());
}

}  // namespace cli
