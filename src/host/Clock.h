// The real-time hosts' clock.
//
// Pacing, the retrace, the front panel's pause and its notes all go by one
// clock that the host is given, so that a test can run them on a clock of
// its own and let time pass without waiting for it.
#pragma once

#include <cstdint>

#include "host/RefreshClock.h"

namespace host {

constexpr Nanos NoDeadline = UINT64_MAX;
constexpr Nanos Millisecond = 1000000;

class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds since some fixed moment; never goes back.
  virtual Nanos Now() = 0;
  // Lets span pass: a wait too short for a host's wait for input, which
  // counts in milliseconds.
  virtual void Pause(Nanos span) = 0;
};

// The steady clock of the system.
Clock& SteadyClock();
Nanos SteadyNanos();

}  // namespace host
