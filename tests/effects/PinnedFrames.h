// The pinned frames of every effect (FrameHashes.inc) and the hash they are
// pinned by.  Free of the test framework, so that the headless build for
// another processor checks the same table (tests/cross/Frames.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/Render.h"

namespace testing_fx {

// FNV-1a, 64 bits, over the 64,768 raw bytes of a frame: the 64,000 pixels
// of display memory, then the DAC's 768 levels (vzt --raw's layout).
inline uint64_t HashFrame(const uint8_t* pixels, const vga::DacTable& dac) {
  uint64_t h = 14695981039346656037ull;
  const auto add = [&h](const uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  add(pixels, 64000);
  add(dac.data(), dac.size());
  return h;
}

inline uint64_t HashFrame(const vga::Screen& f) { return HashFrame(f.Pixels.data(), f.Dac); }

// One row of the table: entry, frame number, runs, hash.
struct PinnedFrame {
  const char* Name;
  uint64_t Frame;
  int Repeat;
  uint64_t Hash;
};

inline constexpr PinnedFrame Pinned[] = {
#include "effects/FrameHashes.inc"
};

}  // namespace testing_fx
