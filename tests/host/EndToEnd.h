// Helpers of the end-to-end tests: shell commands with a hard time limit,
// polling with a deadline, and reading screenshots.
#pragma once

#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// Runs a shell command, killed after limitSeconds; returns its standard output.
inline std::string Shell(const std::string& command, int limitSeconds = 20, int* status = nullptr) {
  std::string quoted;
  for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const std::string full = "timeout -k 2 " + std::to_string(limitSeconds) + " sh -c '" + quoted + "' 2>/dev/null";
  std::string out;
  FILE* p = popen(full.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

inline bool Have(const std::string& tool) { return !Shell("command -v " + tool, 5).empty(); }

// Polls until ready() or seconds pass.
inline bool WaitFor(const std::function<bool()>& ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

// An RGB picture read from a binary PPM.
struct Image {
  int W = 0, H = 0;
  std::vector<uint8_t> Rgb;
  uint32_t At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 3;
    return static_cast<uint32_t>(Rgb[i] << 16 | Rgb[i + 1] << 8 | Rgb[i + 2]);
  }
};

inline Image ParsePpm(const std::string& data) {
  // "P6", width, height, maxval, each after white space or a # comment.
  std::size_t i = 0;
  auto next = [&]() -> long {
    for (;;) {
      while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
      if (i < data.size() && data[i] == '#') {
        while (i < data.size() && data[i] != '\n') ++i;
        continue;
      }
      break;
    }
    long v = -1;
    if (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i]))) {
      v = 0;
      while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i]))) v = v * 10 + (data[i++] - '0');
    }
    return v;
  };
  Image img;
  if (data.compare(0, 2, "P6") != 0) return img;
  i = 2;
  const long w = next(), h = next(), maxval = next();
  ++i;  // the one white-space byte before the pixels
  if (w <= 0 || h <= 0 || maxval != 255 || data.size() < i + static_cast<std::size_t>(w * h * 3)) return img;
  img.W = static_cast<int>(w);
  img.H = static_cast<int>(h);
  img.Rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(i),
                 data.begin() + static_cast<std::ptrdiff_t>(i + static_cast<std::size_t>(w * h * 3)));
  return img;
}

// Holds the X server for one test: windows of tests running side by side
// would overlap on the same screen and spoil each other's screenshots.
class XLock {
 public:
  XLock() {
    const std::string path = std::string("/tmp/vzt-x-") + std::to_string(getuid()) + ".lock";
    fd_ = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~XLock() {
    if (fd_ >= 0) close(fd_);
  }
  XLock(const XLock&) = delete;
  XLock& operator=(const XLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace e2e
