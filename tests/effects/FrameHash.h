// Frames of catalogue entries, rendered exactly as `vzt --render` does, and a
// hash of their raw bytes (display memory, then the DAC).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/Output.h"
#include "effects/PinnedFrames.h"
#include "program/Catalog.h"

namespace testing_fx {

// One palette entry a frame's DAC must hold.
struct PaletteCheck {
  int Index, R, G, B;
};

// Checks every listed entry of a frame's DAC.
template <std::size_t N>
void ExpectPalette(const vga::Screen& f, const PaletteCheck (&checks)[N]) {
  for (const PaletteCheck& c : checks) {
    EXPECT_EQ(f.Dac[3 * c.Index], c.R) << "entry " << c.Index;
    EXPECT_EQ(f.Dac[3 * c.Index + 1], c.G) << "entry " << c.Index;
    EXPECT_EQ(f.Dac[3 * c.Index + 2], c.B) << "entry " << c.Index;
  }
}

// Renders NAME's frame N (of run K) in a fresh program.
vga::Screen RenderOrDie(const std::string& name, uint64_t frame, int repeat = 1);

}  // namespace testing_fx
