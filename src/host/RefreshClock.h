// The display's refresh, shared by the window and the terminal.
//
// A VGA in mode 13h refreshes 70 times a second; its vertical retrace is a
// short pulse at the start of each refresh.  Programs wait for that pulse by
// polling port 3DAh, which on a real host must not spin.  The clock answers
// each read from the time alone, and when the answer is 0 it tells the caller
// to sleep until the next pulse begins, so the next read sees it: a wait for
// the retrace costs one sleep and two reads.  Pacing frames and gating
// presents are the other two uses of the same clock.
#pragma once

#include <cstdint>

namespace host {

using Nanos = uint64_t;

class RefreshClock {
 public:
  explicit RefreshClock(uint32_t hz = 70) : hz_(hz) {}

  uint32_t Hz() const { return hz_; }
  // The number of the refresh that contains t, and when refresh n starts.
  uint64_t Index(Nanos t) const {
    return static_cast<uint64_t>((static_cast<unsigned __int128>(t) * hz_) / 1000000000u);
  }
  Nanos Start(uint64_t n) const {
    return static_cast<Nanos>((static_cast<unsigned __int128>(n) * 1000000000u + hz_ - 1) / hz_);
  }

  // A read of the retrace bit at t.  The pulse is seen once per refresh: a
  // read inside it answers 1, every later read of the same refresh 0 (the
  // real pulse is a few dozen microseconds, over before a loop reads again).
  // A 0 sets wakeAt to the next pulse and arms it, so that a caller who
  // overslept into the pulse's tail still sees it.
  bool Read(Nanos t, Nanos& wakeAt);

 private:
  uint32_t hz_;
  uint64_t seen_ = UINT64_MAX;   // the refresh whose pulse was last answered 1
  uint64_t armed_ = UINT64_MAX;  // a refresh promised to a sleeper
};

// Holds frames to a rate: each frame may be shown one interval after the
// previous one.  A frame that comes late restarts the lattice instead of
// letting the next ones burst to catch up.
class FramePacer {
 public:
  explicit FramePacer(int fps = 70) { SetFps(fps); }
  void SetFps(int fps) { interval_ = fps > 0 ? 1000000000ull / static_cast<unsigned>(fps) : 0; }
  bool Paced() const { return interval_ != 0; }
  // When the frame finished at t may end (t itself when no wait is due).
  Nanos Next(Nanos t);
  // The frame was already held by something else (a retrace wait): the
  // lattice restarts at t.
  void Restart(Nanos t) { deadline_ = t + interval_; }

 private:
  Nanos interval_ = 0;
  Nanos deadline_ = 0;
};

}  // namespace host
