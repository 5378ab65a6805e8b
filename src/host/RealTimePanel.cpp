// The real-time base's front panel: its keys, what they ask of the machine,
// the screenshots and recordings they make, and the overlay's line.
#include "host/RealTimeHost.h"

#include <algorithm>

#include "vga/Keyboard.h"

namespace host {
namespace {

// How long a note (a screenshot saved, a failure) stays up.
constexpr Nanos NoteTime = 4000 * Millisecond;

}  // namespace

std::string RealTimeHost::EntryName() const {
  if (!entryOverride_.empty()) return entryOverride_;
  return panelOptions_.EntryName ? panelOptions_.EntryName() : std::string();
}

void RealTimeHost::NameEntry(std::string name) {
  entryOverride_ = std::move(name);
  if (vga::InGraphicsMode()) entry_ = EntryName();
  OverlayChanged();
}

std::string RealTimeHost::OverlayStatus() const {
  // Over the text screen no entry runs: frames and rates mean nothing there.
  if (!effect_) return panel_.Paused() ? "VZT  text screen  PAUSED" : "VZT  text screen";
  const Capture* sink = panelOptions_.Sink;
  return panel_.StatusLine(entry_, holding_, sink && sink->Recording());
}

void RealTimeHost::SetMessage(std::string message) {
  message_ = std::move(message);
  OverlayChanged();
}

std::string RealTimeHost::OverlayNote() const {
  const std::string& timed = panel_.Note(clock_.Now());
  const std::string note = message_.empty() ? timed : timed.empty() ? message_ : message_ + "; " + timed;
  // A pause shows also with the overlay hidden: a still picture alone could
  // be a hang.
  if (!panel_.Paused() || panel_.OverlayShown()) return note;
  return "paused: Pause or Alt-P resumes, . steps" + (note.empty() ? std::string() : ", " + note);
}

std::string RealTimeHost::OverlayTitle() const {
  // Hidden, the overlay still names what runs: the entry, or the program.
  const bool entry = vga::InGraphicsMode() && !entry_.empty();
  std::string title = OverlayShown() ? OverlayStatus() : entry ? entry_ : std::string("VZT");
  if (Inspecting()) title += " - " + inspector_.Readout(ProbeAt());
  const std::string note = OverlayNote();
  if (!note.empty()) title += " - " + note;
  if (OverlayShown()) title += " - " + std::string(PanelHelp);
  return title;
}

std::optional<std::string> RealTimeHost::OverlayTitleDue(bool now) {
  // A running frame count changes the line every frame; ten a second are
  // plenty to read.  With the overlay hidden only a note's end changes it.
  const Nanos t = clock_.Now();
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
  panel_.SetNote(std::move(note), clock_.Now() + NoteTime);
  OverlayChanged();
}

bool RealTimeHost::Panel(PanelKey k) {
  Capture* sink = panelOptions_.Sink;
  // Pause, step and speed are the machine's for a running effect; on a text
  // screen they would hold the catalogue itself (a PgDn in the source window
  // dropped until the pause ends).  There they do nothing but say so, and
  // '.' is an ordinary key.
  const bool effect = effect_;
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
      // A key can come in the middle of a frame (during a Delay): the
      // machine is read now only when it is held at a frame end, else at
      // the next one.
      if (Held()) Inspect();
      else InspectorChanged();
      break;
  }
  OverlayChanged();
  return true;
}

void RealTimeHost::Inspect() {
  if (Inspecting()) inspector_.Take(vga::VgaSeg(), vga::Dac(), panelOptions_.Namer);
  InspectorChanged();
}

std::optional<std::pair<int, int>> RealTimeHost::ProbeAt() const {
  if (!pointer_) return std::nullopt;
  int w = 0, h = 0;
  inspector_.PageSize(w, h);
  return std::pair{std::clamp(static_cast<int>(pointer_->first * w), 0, w - 1),
                   std::clamp(static_cast<int>(pointer_->second * h), 0, h - 1)};
}

void RealTimeHost::SetProbePoint(std::optional<std::pair<double, double>> at) {
  if (at == pointer_) return;
  pointer_ = at;
  if (!Inspecting()) return;
  OverlayChanged();
  InspectorChanged();
}

bool RealTimeHost::DeliverKey(uint16_t code) {
  if (panel_.Paused()) return false;
  vga::PushKey(code);
  return true;
}

void RealTimeHost::TakeRequests(bool frameEnd) {
  Capture* sink = panelOptions_.Sink;
  if (!sink) return;
  std::string note;
  if (shotWanted_) {
    shotWanted_ = false;
    sink->Shot(effect_ ? entry_ : std::string(), panel_.Frame(), TakeScreen(), note);
    Note(note);
  }
  const double fps = fps_ > 0 ? fps_ : panel_.MeasuredFps();
  if (recordWanted_) {
    recordWanted_ = false;
    if (sink->Recording()) {
      sink->StopRecording(note);
      Note(note);
    } else if (!effect_) {
      Note("recordings are of a running effect");
    } else {
      const bool started = sink->StartRecording(entry_, panel_.Frame(), note);
      Note(note);
      // The frame on the screen is the recording's first.
      if (started && !sink->RecordFrame(TakeScreen(), fps, note)) Note(note);
      return;
    }
  }
  if (frameEnd && effect_ && sink->Recording() && !sink->RecordFrame(TakeScreen(), fps, note)) Note(note);
}

}  // namespace host
