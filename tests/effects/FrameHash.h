// Frames of catalogue entries, rendered exactly as `vzt --render` does, and a
// hash of their raw bytes (display memory, then the DAC).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Runs hash in a forked child, so that it starts from a fresh program (the
// module state and the random generator as at start-up); 0 when the child
// gave none.
inline uint64_t HashInFreshProcess(const std::function<uint64_t()>& hash) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const uint64_t h = hash();
    _exit(write(fds[1], &h, sizeof h) == sizeof h ? 0 : 1);
  }
  close(fds[1]);
  uint64_t h = 0;
  const ssize_t n = read(fds[0], &h, sizeof h);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == sizeof h ? h : 0;
}

}  // namespace testing_fx
