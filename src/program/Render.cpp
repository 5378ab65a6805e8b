/*
 * Runs an effect on a headless host whose frame callback copies the picture and then pushes a key
 * to end the run.
 */
#include "program/Render.h"

#include <cstring>

#include "host/Headless.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"

namespace program {

Frame RenderProc(vga::EffectProc proc, const RenderRequest& request) {
  host::HeadlessHost headless;
  headless.SetTimeOfDay(request.Time);
  const vga::ScopedHost scope(&headless);

  Frame frame;
  int run = 0;
  headless.OnFrame = [&](uint64_t n) {
    if (request.Progress) request.Progress(run + 1, n);
    if (n != request.Frame) return;
    // Later runs overwrite the frame, so the last one to reach request.Frame is kept.
    std::memcpy(frame.Pixels.data(), vga::VgaSeg(), frame.Pixels.size());
    frame.Dac = vga::Dac();
    vga::PushKey(vga::kbSpace);
  };
  for (; run < request.Repeat; ++run) {
    headless.ResetFrames();
    proc();
  }
  return frame;
}

}  // namespace program
