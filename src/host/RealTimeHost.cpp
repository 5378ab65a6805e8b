#include "host/RealTimeHost.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "host/Picture.h"
#include "vga/Adapter.h"
#include "vga/Fonts.h"
#include "vga/Keyboard.h"

namespace host {

Nanos SteadyNanos() {
  using namespace std::chrono;
  return static_cast<Nanos>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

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

// How long a note (a screenshot saved, a failure) stays up.
constexpr Nanos NoteTime = 4000 * Millisecond;

}  // namespace

vga::TimeOfDay LocalTimeOfDay() { return LocalTimeOfDayAt(std::chrono::system_clock::now()); }

RealTimeHost::RealTimeHost(int fps, PanelOptions panel)
    : fps_(fps), pacer_(fps), start_(SteadyNanos()), panel_(fps), panelOptions_(std::move(panel)) {}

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
  entry_ = vga::VideoMode() == 0x13 ? EntryName() : std::string();
  panel_.ResetFrames(Clock());
  // A pause is an effect's: the text screen after it runs free.
  if (vga::VideoMode() != 0x13 && panel_.Paused()) panel_.TogglePause();
  Capture* sink = panelOptions_.Sink;
  if (sink && sink->Recording() && vga::VideoMode() != 0x13) {
    std::string note;
    sink->StopRecording(note);
    Note(note);
  }
  OverlayChanged();
}

std::string RealTimeHost::EntryName() const {
  return panelOptions_.EntryName ? panelOptions_.EntryName() : std::string();
}

std::string RealTimeHost::OverlayStatus() const {
  // Over the text screen no entry runs: frames and rates mean nothing there.
  if (vga::VideoMode() != 0x13) return panel_.Paused() ? "VZT  text screen  PAUSED" : "VZT  text screen";
  const Capture* sink = panelOptions_.Sink;
  return panel_.StatusLine(entry_, holding_, sink && sink->Recording());
}

void RealTimeHost::SetMessage(std::string message) {
  message_ = std::move(message);
  OverlayChanged();
}

std::string RealTimeHost::OverlayNote() const {
  const std::string& timed = panel_.Note(SteadyNanos());
  const std::string note = message_.empty() ? timed : timed.empty() ? message_ : message_ + "; " + timed;
  // A pause shows also with the overlay hidden: a still picture alone could
  // be a hang.
  if (!panel_.Paused() || panel_.OverlayShown()) return note;
  return "paused: Pause or Alt-P resumes, . steps" + (note.empty() ? std::string() : ", " + note);
}

std::string RealTimeHost::OverlayTitle() const {
  std::string title = OverlayShown() ? OverlayStatus() : std::string("VZT");
  if (Inspecting()) title += " - " + inspector_.Readout(probeAt_);
  const std::string note = OverlayNote();
  if (!note.empty()) title += " - " + note;
  if (OverlayShown()) title += " - " + std::string(PanelHelp);
  return title;
}

std::optional<std::string> RealTimeHost::OverlayTitleDue(bool now) {
  // A running frame count changes the line every frame; ten a second are
  // plenty to read.  With the overlay hidden only a note's end changes it.
  const Nanos t = SteadyNanos();
  const Nanos every = OverlayShown() || Inspecting() ? 100 * Millisecond : 1000 * Millisecond;
  if (!now && t < titleAt_ + every) return std::nullopt;
  titleAt_ = t;
  std::string title = OverlayTitle();
  if (title == title_) return std::nullopt;
  title_ = title;
  return title;
}

void RealTimeHost::PanelPress(PanelKey k, bool repeat) {
  const bool repeats = k == PanelKey::Step || k == PanelKey::Slower || k == PanelKey::Faster;
  if (!repeat || repeats) Panel(k);
}

void RealTimeHost::Note(std::string note) {
  panel_.SetNote(std::move(note), SteadyNanos() + NoteTime);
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

bool RealTimeHost::Panel(PanelKey k) {
  Capture* sink = panelOptions_.Sink;
  // Pause, step and speed are the machine's for a running effect; on a text
  // screen they would hold the catalogue itself (a PgDn in the source window
  // dropped until the pause ends).  There they do nothing but say so, and
  // '.' is an ordinary key.
  const bool effect = vga::VideoMode() == 0x13;
  if (!effect && (k == PanelKey::Pause || k == PanelKey::Slower || k == PanelKey::Faster)) {
    Note("pause, step and speed act on a running effect");
    return true;
  }
  if (!effect && k == PanelKey::Step) return false;
  switch (k) {
    case PanelKey::Pause:
      panel_.TogglePause();
      break;
    case PanelKey::Step:
      if (!panel_.Paused()) return false;  // '.' is an ordinary key then
      panel_.Step();
      break;
    case PanelKey::Slower:
    case PanelKey::Faster:
      if (k == PanelKey::Slower ? panel_.Slower() : panel_.Faster()) SetRate(panel_.Fps());
      break;
    case PanelKey::Overlay:
      panel_.ToggleOverlay();
      break;
    case PanelKey::Shot:
      if (!sink) Note("no screenshots here");
      else shotWanted_ = true;
      break;
    case PanelKey::Record:
      if (!sink) Note("no recordings here");
      else recordWanted_ = true;
      break;
    case PanelKey::Inspect:
    case PanelKey::InspectColours:
    case PanelKey::InspectWidth:
      if (!effect) {
        Note("the inspector looks into a running effect");
        return true;
      }
      if (k == PanelKey::Inspect) inspector_.Next();
      else if (k == PanelKey::InspectColours) inspector_.ToggleColours();
      else inspector_.ToggleWidth();
      Inspect();
      break;
  }
  OverlayChanged();
  return true;
}

bool RealTimeHost::DeliverKey(uint16_t code) {
  if (panel_.Paused()) return false;
  vga::PushKey(code);
  return true;
}

void RealTimeHost::TakeRequests(bool frameEnd) {
  Capture* sink = panelOptions_.Sink;
  if (!sink) return;
  const bool graphics = vga::VideoMode() == 0x13;
  std::string note;
  if (shotWanted_) {
    shotWanted_ = false;
    ScreenPicture p;
    std::vector<uint32_t> text;
    p.Graphics = graphics;
    p.Pixels = vga::VgaSeg();
    p.Dac = &vga::Dac();
    if (!graphics) {
      text.resize(static_cast<std::size_t>(TextPixW) * TextPixH);
      const vga::MouseState& m = vga::Mouse();
      DrawTextScreen(text.data(), vga::TextScreen(), vga::Dac(), vga::TextFont(), vga::Cursor(),
                     {vga::MousePointerShown(), m.X, m.Y});
      p.Rgb = text.data();
      p.W = TextPixW;
      p.H = TextPixH;
    }
    sink->Shot(graphics ? entry_ : std::string(), panel_.Frame(), p, note);
    Note(note);
  }
  const double fps = fps_ > 0 ? fps_ : panel_.MeasuredFps();
  if (recordWanted_) {
    recordWanted_ = false;
    if (sink->Recording()) {
      sink->StopRecording(note);
      Note(note);
    } else if (!graphics) {
      Note("recordings are of a running effect");
    } else {
      const bool started = sink->StartRecording(entry_, panel_.Frame(), note);
      Note(note);
      // The frame on the screen is the recording's first.
      if (started && !sink->RecordFrame(vga::VgaSeg(), vga::Dac(), fps, note)) Note(note);
      return;
    }
  }
  if (frameEnd && graphics && sink->Recording() && !sink->RecordFrame(vga::VgaSeg(), vga::Dac(), fps, note))
    Note(note);
}

void RealTimeHost::Hold() {
  holding_ = true;
  const Nanos from = SteadyNanos();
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
    const Nanos steady = SteadyNanos(), noteEnd = panel_.NoteUntil();
    if (noteEnd > steady) wake = std::min(wake, noteEnd - steady);
    Block(wake == NoDeadline ? -1 : static_cast<int>(std::min<Nanos>(wake / Millisecond + 1, 1000000)));
  }
  heldTotal_ += SteadyNanos() - from;
  holding_ = false;
  pacer_.Restart(Clock());
  panel_.RestartMeasure(Clock());
  OverlayChanged();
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

void RealTimeHost::Inspect() {
  if (!Inspecting()) {
    InspectorChanged();
    return;
  }
  inspector_.Take(vga::VgaSeg(), vga::Dac(), panelOptions_.Namer);
  InspectorChanged();
}

void RealTimeHost::SetProbePoint(std::optional<std::pair<int, int>> at) {
  if (at == probeAt_) return;
  probeAt_ = at;
  if (!Inspecting()) return;
  OverlayChanged();
  InspectorChanged();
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
