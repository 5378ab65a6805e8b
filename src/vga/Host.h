// The one door between the emulated PC and the real world.
//
// The PC (display adapter, keyboard, timer) is pure state; a Host decides how
// that state meets a screen and a keyboard.  Exactly one host is current at a
// time.  The PC calls it at these moments:
//
//   FrameEnd   an effect asked KeyPressed: a frame is complete.  The host
//              presents it, paces, and gathers input.
//   WaitInput  the text-mode framework has nothing to do.  The host presents
//              the text screen and blocks until input arrives or the timeout
//              passes: an idle catalogue uses no CPU.
//   Sleep      Delay: real hosts sleep (and keep the window alive), the
//              headless host only advances its virtual clock.
//   Retrace    port 3DAh bit 3.
//   Now        the time of day (DOS time service).
//
// Hosts feed input back through the keyboard and mouse queues (Keyboard.h)
// and RequestQuit.
#pragma once

#include <cstdint>

namespace vga {

struct TimeOfDay {
  uint8_t Hour = 0, Minute = 0, Second = 0, Hundredths = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // An effect called KeyPressed: present the finished frame, pace, gather input.
  virtual void FrameEnd() = 0;
  // Present the current screen and block until input arrives or timeoutMs
  // passes (a negative timeout waits for input only).
  virtual void WaitInput(int timeoutMs) = 0;
  // Let ms milliseconds pass.
  virtual void Sleep(uint32_t ms) = 0;
  // True during the vertical retrace (bit 3 of port 3DAh).
  virtual bool Retrace() = 0;
  // The time of day as the DOS time service reports it.
  virtual TimeOfDay Now() = 0;
  // The video mode changed (SetVideoMode was called).
  virtual void ModeChanged() {}
};

// The current host; a do-nothing headless host until one is set.
Host& CurrentHost();
// Makes h current (nullptr restores the built-in default); returns the previous one.
Host* SetHost(Host* h);

// Makes a host current for the life of a scope.
class ScopedHost {
 public:
  explicit ScopedHost(Host* h) : previous_(SetHost(h)) {}
  ~ScopedHost() { SetHost(previous_); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Host* previous_;
};

}  // namespace vga
