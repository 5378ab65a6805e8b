// The part the window and the terminal share: real time.
//
// Both hosts keep the PC's clock on the steady clock, pace effects at frame
// ends, answer the retrace from a 70 Hz refresh, and do every wait (for
// input, for Delay, for the retrace, for the next frame) as one blocking wait
// on their input, presenting on the way.  A host adds three things: how to
// take input without waiting, how to block for it, and how to present.
#pragma once

#include <cstdint>

#include "host/RefreshClock.h"
#include "vga/Host.h"

namespace host {

constexpr Nanos NoDeadline = UINT64_MAX;
constexpr Nanos Millisecond = 1000000;

Nanos SteadyNanos();
// The local time of day, as the DOS time service reports it.
vga::TimeOfDay LocalTimeOfDay();

class RealTimeHost : public vga::Host {
 public:
  void FrameEnd() override;
  void WaitInput(int timeoutMs) override;
  void Sleep(uint32_t ms) override;
  bool Retrace() override;
  vga::TimeOfDay Now() override { return LocalTimeOfDay(); }

 protected:
  explicit RealTimeHost(int fps) : fps_(fps), pacer_(fps), start_(SteadyNanos()) {}
  Nanos Clock() const { return SteadyNanos() - start_; }

  // Takes the input that waits, without blocking; true when some of it
  // reached the PC's queues (or asked it to quit).
  virtual bool Gather() = 0;
  // Blocks until something arrives or ms milliseconds pass (ms < 0: no
  // limit), and takes it; true as for Gather.
  virtual bool Block(int ms) = 0;
  // Presents if the picture changed and a present is due; returns when a
  // picture that still waits will be due, or NoDeadline.
  virtual Nanos Present(Nanos now) = 0;

  // Hands the mouse on to the PC when it moved to another cell or its
  // buttons changed (the framework works in cells); true when it did.
  bool DeliverMouse(int16_t cellX, int16_t cellY, uint8_t buttons);
  uint8_t MouseButtons() const { return mouseButtons_; }
  // Hands on a turn of the wheel (notches, negative away from the user).
  bool DeliverWheel(int16_t cellX, int16_t cellY, int notches);

 private:
  // Lets time pass until t, presenting and taking input on the way.
  void SleepUntil(Nanos t);

  int fps_;
  FramePacer pacer_;
  RefreshClock retrace_;
  bool waitedRetrace_ = false;
  Nanos start_;
  int16_t mouseX_ = -1, mouseY_ = -1;
  uint8_t mouseButtons_ = 0;
};

}  // namespace host
