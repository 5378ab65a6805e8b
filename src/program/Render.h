// Headless rendering: one frame of an entry procedure, taken on the headless
// host at the moment the effect asks for a key, exactly as the machine holds
// it then.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "vga/Host.h"
#include "vga/Screen.h"

namespace program {

struct RenderRequest {
  uint64_t Frame = 1;   // the KeyPressed call that ends the run
  int Repeat = 1;       // runs in the same program; the last one is taken
  vga::TimeOfDay Time;  // what Randomize reads
  // Called at every frame end with the run (1, 2, ...) and its frame count.
  std::function<void(int, uint64_t)> Progress;
};

// Runs proc Repeat times on a new headless host in the current program
// (module state and the random generator carry over from run to run).  Each
// run ends at its Frame-th KeyPressed call with a Space key; the frame is
// taken at that call, before the effect reads the key.
vga::Screen RenderProc(vga::EffectProc proc, const RenderRequest& request);

}  // namespace program
