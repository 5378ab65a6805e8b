#include "host/RefreshClock.h"

namespace host {

bool RefreshClock::Read(Nanos t, Nanos& wakeAt) {
  const uint64_t n = Index(t);
  // The pulse lasts the first sixteenth of a refresh here: wide enough that a
  // timely wake-up lands in it, narrow enough that a frame rarely starts in it.
  const Nanos pulseEnd = Start(n) + (Start(n + 1) - Start(n)) / 16;
  const bool armedHere = armed_ != UINT64_MAX && n >= armed_;
  if (n != seen_ && (t < pulseEnd || armedHere)) {
    seen_ = n;
    armed_ = UINT64_MAX;
    wakeAt = t;
    return true;
  }
  armed_ = n + 1;
  wakeAt = Start(n + 1);
  return false;
}

Nanos FramePacer::Next(Nanos t) {
  if (interval_ == 0) return t;
  Nanos wake = t > deadline_ ? t : deadline_;
  if (t > deadline_ + interval_) wake = t;
  deadline_ = wake + interval_;
  return wake;
}

}  // namespace host
