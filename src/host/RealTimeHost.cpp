// The real-time base: its clock, pacing, waits and presents.  The front
// panel's side of it is RealTimePanel.cpp.
#include "host/RealTimeHost.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "vga/Keyboard.h"

namespace host {
namespace {

vga::TimeOfDay LocalTimeOfDayAt(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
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

}  // namespace

vga::TimeOfDay LocalTimeOfDay() { return LocalTimeOfDayAt(std::chrono::system_clock::now()); }

RealTimeHost::RealTimeHost(int fps, PanelOptions panel, host::Clock& clock)
    : clock_(clock),
      fps_(fps),
      pacer_(fps),
      start_(clock.Now()),
      panel_(fps),
      panelOptions_(std::move(panel)),
      effect_(vga::InGraphicsMode()) {}

RealTimeHost::~RealTimeHost() {
  // The program ends with a recording running: the file is closed properly.
  Capture* sink = panelOptions_.Sink;
  std::string note;
  if (sink && sink->Recording()) sink->StopRecording(note);
}

// The time of day stops while the machine is held, as its clock does.
vga::TimeOfDay RealTimeHost::Now() {
  using namespace std::chrono;
  return LocalTimeOfDayAt(time_point_cast<system_clock::duration>(system_clock::now() - nanoseconds(heldTotal_)));
}

void RealTimeHost::ModeChanged() {
  // A mode change starts an entry (InitVGA) or ends it (the text screen
  // again): the frames count from here, as the headless host counts them.
  effect_ = vga::InGraphicsMode();
  entry_ = effect_ ? EntryName() : std::string();
  panel_.ResetFrames(Clock());
  // A pause is an effect's: the text screen after it runs free.
  if (!effect_ && panel_.Paused()) panel_.TogglePause();
  Capture* sink = panelOptions_.Sink;
  if (sink && sink->Recording() && !effect_) {
    std::string note;
    sink->StopRecording(note);
    Note(note);
  }
  OverlayChanged();
}

void RealTimeHost::SetRate(int fps) {
  fps_ = fps;
  pacer_.SetFps(fps);
  pacer_.Restart(Clock());
  // Above the refresh the retrace keeps up with the pacing (an effect held to
  // the retrace goes faster too); as fast as possible, it never waits.
  freeRetrace_ = fps == 0;
  const uint32_t hz = static_cast<uint32_t>(std::max(fps, 70));
  if (!freeRetrace_ && hz != retrace_.Hz()) retrace_ = RefreshClock(hz);
}

const vga::Screen& RealTimeHost::TakeScreen() {
  vga::TakeScreen(gate_.Next());
  return gate_.Next();
}

Nanos RealTimeHost::Present(Nanos now) {
  Presenting();
  const vga::Screen& screen = TakeScreen();
  const uint32_t hz = RefreshHz(screen);
  Nanos due = NoDeadline;
  if (!gate_.Due(Stale(), hz, now, due)) return due;
  Draw(screen);
  gate_.Drawn(hz, now);
  return NoDeadline;
}

void RealTimeHost::Hold() {
  holding_ = true;
  const Nanos from = clock_.Now();
  OverlayChanged();
  for (;;) {
    Gather();
    if (!panel_.Paused() || vga::QuitRequested() || panel_.TakeStep()) break;
    TakeRequests(false);
    // Presents go by real time while held (a window exposed again is drawn
    // at once); the machine's clock is put back when the hold ends.
    const Nanos now = Clock();
    const Nanos due = Present(now);
    // Asleep until a key: only a waiting present or a note that goes away
    // wakes the host.
    Nanos wake = due == NoDeadline ? NoDeadline : due - std::min(due, now);
    const Nanos steady = clock_.Now(), noteEnd = panel_.NoteUntil();
    if (noteEnd > steady) wake = std::min(wake, noteEnd - steady);
    Block(wake == NoDeadline ? -1 : static_cast<int>(std::min<Nanos>(wake / Millisecond + 1, 1000000)));
  }
  heldTotal_ += clock_.Now() - from;
  holding_ = false;
  pacer_.Restart(Clock());
  panel_.RestartMeasure(Clock());
  OverlayChanged();
}

void RealTimeHost::StoppedSince(Nanos from) {
  // A hold in progress counts its own time when it ends.
  if (holding_) return;
  heldTotal_ += clock_.Now() - from;
  pacer_.Restart(Clock());
  panel_.RestartMeasure(Clock());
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
    if (span >= Millisecond) Block(static_cast<int>(std::min<Nanos>(span / Millisecond, 1000000)));
    else clock_.Pause(span);
  }
}

void RealTimeHost::FrameEnd() {
  Gather();
  panel_.CountFrame(Clock());
  // The machine is read here only, once a frame, and not at all with the
  // inspector off.
  if (inspector_.On()) Inspect();
  TakeRequests(true);
  if (panel_.Paused() && !vga::QuitRequested()) {
    Hold();
    waitedRetrace_ = false;
    return;
  }
  const Nanos now = Clock();
  Present(now);
  // An effect that waited for the retrace is held to the refresh already.
  if (waitedRetrace_ && (fps_ == 0 || fps_ >= static_cast<int>(retrace_.Hz()))) pacer_.Restart(now);
  else if (pacer_.Paced() && !vga::QuitRequested()) SleepUntil(pacer_.Next(now));
  waitedRetrace_ = false;
}

void RealTimeHost::WaitInput(int timeoutMs) {
  const Nanos deadline = timeoutMs < 0 ? NoDeadline : Clock() + static_cast<Nanos>(timeoutMs) * Millisecond;
  for (;;) {
    const bool got = Gather();
    // Paused over the text screen: the machine is held here as well.
    if (panel_.Paused() && !vga::QuitRequested()) {
      Hold();
      continue;
    }
    TakeRequests(false);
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
  if (freeRetrace_) return retraceBit_ = !retraceBit_;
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
