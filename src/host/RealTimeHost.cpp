#include "host/RealTimeHost.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "vga/Keyboard.h"

namespace host {

Nanos SteadyNanos() {
  using namespace std::chrono;
  return static_cast<Nanos>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

vga::TimeOfDay LocalTimeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  vga::TimeOfDay t;
  t.Hour = static_cast<uint8_t>(local.tm_hour);
  t.Minute = static_cast<uint8_t>(local.tm_min);
  t.Second = static_cast<uint8_t>(std::min(local.tm_sec, 59));  // a leap second reads as :59
  t.Hundredths = static_cast<uint8_t>(millis / 10);
  return t;
}

void RealTimeHost::SleepUntil(Nanos t) {
  for (;;) {
    Gather();
    Nanos now = Clock();
    const Nanos due = Present(now);
    now = Clock();
    if (now >= t || vga::QuitRequested()) return;
    const Nanos wake = std::min(t, due);
    const Nanos span = wake > now ? wake - now : 0;
    if (span >= Millisecond)
      Block(static_cast<int>(std::min<Nanos>(span / Millisecond, 1000000)));
    else
      std::this_thread::sleep_for(std::chrono::nanoseconds(span));
  }
}

void RealTimeHost::FrameEnd() {
  Gather();
  const Nanos now = Clock();
  Present(now);
  // An effect that waited for the retrace is held to the refresh already.
  if (waitedRetrace_ && (fps_ == 0 || fps_ >= static_cast<int>(retrace_.Hz())))
    pacer_.Restart(now);
  else if (pacer_.Paced() && !vga::QuitRequested())
    SleepUntil(pacer_.Next(now));
  waitedRetrace_ = false;
}

void RealTimeHost::WaitInput(int timeoutMs) {
  const Nanos deadline =
      timeoutMs < 0 ? NoDeadline : Clock() + static_cast<Nanos>(timeoutMs) * Millisecond;
  for (;;) {
    const bool got = Gather();
    const Nanos now = Clock();
    const Nanos due = Present(now);
    if (got || vga::QuitRequested() || now >= deadline) return;
    const Nanos wake = std::min(deadline, due);
    const int ms = wake == NoDeadline
                       ? -1
                       : static_cast<int>(std::min<Nanos>((wake - now + Millisecond - 1) / Millisecond, 1000000));
    if (Block(ms)) {
      Present(Clock());
      return;
    }
  }
}

void RealTimeHost::Sleep(uint32_t ms) { SleepUntil(Clock() + static_cast<Nanos>(ms) * Millisecond); }

bool RealTimeHost::Retrace() {
  Nanos wake = 0;
  const bool bit = retrace_.Read(Clock(), wake);
  if (!bit) {
    waitedRetrace_ = true;
    SleepUntil(wake);
  }
  return bit;
}

bool RealTimeHost::DeliverMouse(int16_t cellX, int16_t cellY, uint8_t buttons) {
  if (cellX == mouseX_ && cellY == mouseY_ && buttons == mouseButtons_) return false;
  mouseX_ = cellX;
  mouseY_ = cellY;
  mouseButtons_ = buttons;
  vga::PushMouse({cellX, cellY, buttons, 0, static_cast<uint32_t>(Clock() / Millisecond)});
  return true;
}

bool RealTimeHost::DeliverWheel(int16_t cellX, int16_t cellY, int notches) {
  if (notches == 0) return false;
  mouseX_ = cellX;
  mouseY_ = cellY;
  vga::PushMouse({cellX, cellY, mouseButtons_, static_cast<int8_t>(std::clamp(notches, -127, 127)),
                  static_cast<uint32_t>(Clock() / Millisecond)});
  return true;
}

}  // namespace host
