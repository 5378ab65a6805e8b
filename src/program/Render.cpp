/*
 * Plays an effect on a headless host whose frame callback copies the screen at the requested
 * frame, then queues the Space that ends the run.
 */
#include "program/Render.h"

#include "host/Headless.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"

namespace program {

vga::Screen RenderProc(vga::EffectProc proc, const RenderRequest& request) {
  host::HeadlessHost headless;
  headless.SetTimeOfDay(request.Time);
  const vga::ScopedHost scope(&headless);

  vga::Screen frame;
  int run = 0;
  headless.OnFrame = [&](uint64_t n) {
    if (request.Progress) request.Progress(run + 1, n);
    if (n != request.Frame) return;
    vga::TakeScreen(frame);
    vga::PushKey(vga::kbSpace);
  };
  // Each run overwrites frame, so the last one is returned.
  for (; run < request.Repeat; ++run) {
    headless.ResetFrames();
    proc();
  }
  return frame;
}

}  // namespace program
