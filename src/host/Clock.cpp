/*
 * Reads the system's steady clock as a nanosecond count and wraps it, with a thread sleep, as the
 * one shared Clock.
 */
#include "host/Clock.h"

#include <chrono>
#include <thread>

namespace host {
namespace {

class Steady final : public Clock {
 public:
  Nanos Now() override { return SteadyNanos(); }
  void Pause(Nanos span) override { std::this_thread::sleep_for(std::chrono::nanoseconds(span)); }
};

}  // namespace

Nanos SteadyNanos() {
  using namespace std::chrono;
  return static_cast<Nanos>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

Clock& SteadyClock() {
  // Built on the first call; callers share this one object.
  static Steady clock;
  return clock;
}

}  // namespace host
