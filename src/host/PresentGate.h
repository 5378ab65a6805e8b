// When a real-time host presents: at most once per display refresh, and only
// when the picture changed (or the host lost what it showed: a window
// exposed again, a terminal resized).  A picture that changed within a
// refresh that was already presented waits for the next one, and the gate
// says when that begins, so the host can sleep until then and no longer.
#pragma once

#include <cstdint>
#include <memory>

#include "host/Clock.h"
#include "vga/Screen.h"

namespace host {

class PresentGate {
 public:
  PresentGate() : next_(std::make_unique<vga::Screen>()), shown_(std::make_unique<vga::Screen>()) {}

  // Where the caller puts the picture it offers (vga::TakeScreen).
  vga::Screen& Next() { return *next_; }
  // Whether Next() is to be drawn now, at `now` on a display refreshing hz
  // times a second; stale: the host must draw again whatever the picture.
  // When it is not due yet but waits, due is set to the start of the
  // refresh it waits for (else NoDeadline).  After a true, the caller draws
  // Next() and calls Drawn.
  bool Due(bool stale, uint32_t hz, Nanos now, Nanos& due) const;
  // Next() was drawn at now: it is the picture shown.
  void Drawn(uint32_t hz, Nanos now);
  // The picture last drawn (a text screen before the first).
  const vga::Screen& Shown() const { return *shown_; }

 private:
  std::unique_ptr<vga::Screen> next_, shown_;
  bool drawn_ = false;                 // shown_ was drawn
  uint64_t lastRefresh_ = UINT64_MAX;  // the refresh of the last present
  uint32_t lastHz_ = 0;                // and the rate it counted in
};

}  // namespace host
