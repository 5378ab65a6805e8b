// The machine's front panel: what a learner does to a running effect from
// outside it.  Pause and step, a slower or faster pacing, an overlay with the
// entry, the frame and the measured rate, a screenshot and a recording.
//
// None of these keys ever reaches the program: the hosts give them to the
// panel before a key becomes a keystroke, so "any key ends the effect" stays
// true for every other key.  The panel itself is plain state, kept apart
// from SDL and the terminal so that all of it can be tested.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Inspector.h"
#include "host/RefreshClock.h"
#include "vga/Screen.h"

namespace host {

enum class PanelKey {
  Pause,
  Step,
  Slower,
  Faster,
  Overlay,
  Shot,
  Record,
  // The inspector: its next page, blocks in grey or through the palette, a
  // block's row width.
  Inspect,
  InspectColours,
  InspectWidth,
};

// The panel's keys in the forms every host can send.  A terminal reaches few
// modified function keys, so each has an Alt form too.
constexpr std::string_view PanelHelp =
    "Pause/Alt-P pause, . step, Ctrl-F11/Alt-- slower, Ctrl-F12/Alt-= faster, "
    "F12/Alt-O overlay, Ctrl-F5/Alt-S screenshot, Ctrl-Alt-F5/Alt-R record GIF, "
    "F9/Alt-I inspect (Ctrl-F9/Alt-C colours, Shift-F9/Alt-W width)";

// The Alt letter or sign that stands for a panel key (the terminal's and the
// window's common forms); '.' is the step only while the machine is paused.
std::optional<PanelKey> PanelAltKey(char c);

// Where screenshots and recordings go: the command line provides it (the
// files, their names, PNG and GIF); the hosts only hand it pictures.  Every
// call returns a short note for the overlay: where the file went, or why not.
class Capture {
 public:
  virtual ~Capture() = default;
  // A new file for the picture of frame `frame` of `name` (empty: text mode).
  virtual bool Shot(const std::string& name, uint64_t frame, const vga::Screen& s, std::string& note) = 0;
  virtual bool StartRecording(const std::string& name, uint64_t frame, std::string& note) = 0;
  // One frame of mode 13h, shown for 1/fps of a second (0: as fast as
  // possible, unknown rate).
  virtual bool RecordFrame(const vga::Screen& s, double fps, std::string& note) = 0;
  // Closes the file; the note says where it went.
  virtual bool StopRecording(std::string& note) = 0;
  virtual bool Recording() const = 0;
};

// What the program tells the hosts about the panel.
struct PanelOptions {
  // The name of the entry that runs (empty when it is not known).
  std::function<std::string()> EntryName;
  Capture* Sink = nullptr;  // nullptr: screenshots and recordings are not offered
  // Names the effect's blocks for the inspector (nullptr: by their order).
  BlockNamer Namer;
};

// The pacing rates the speed keys walk through: the start rate halved down to
// 1 and doubled up to 1000, then 0, as fast as possible.
std::vector<int> PacingLevels(int startFps);

class FrontPanel {
 public:
  explicit FrontPanel(int startFps);

  bool Paused() const { return paused_; }
  void TogglePause() {
    paused_ = !paused_;
    step_ = false;
  }
  // While paused: let one frame end pass.
  void Step() {
    if (paused_) step_ = true;
  }
  bool TakeStep() {
    const bool s = step_;
    step_ = false;
    return s;
  }

  // The pacing rate (0: as fast as possible).
  int Fps() const { return levels_[level_]; }
  // False when the rate is already at the end of its range.
  bool Slower();
  bool Faster();

  bool OverlayShown() const { return overlay_; }
  void ToggleOverlay() { overlay_ = !overlay_; }

  // Frame ends of the running entry, as the headless host counts them; the
  // rate is measured on the emulated clock, which stops while paused.
  void ResetFrames(Nanos now);
  void CountFrame(Nanos now);
  uint64_t Frame() const { return frame_; }
  // The entry goes on from frame n (live editing returns to a frame).
  void ContinueFrom(uint64_t n) { frame_ = n; }
  double MeasuredFps() const { return measured_; }
  // The measurement starts again (after a pause: a stepped frame is no rate).
  void RestartMeasure(Nanos now);

  // A note (a screenshot saved, a failure) shown until `until`.
  void SetNote(std::string note, Nanos until) {
    note_ = std::move(note);
    noteUntil_ = until;
  }
  const std::string& Note(Nanos now) const;
  Nanos NoteUntil() const { return noteUntil_; }

  // The overlay's status line: entry, frame, measured rate, pacing, state.
  // held: the machine stands at a frame end (a pause takes hold at the next
  // one, so the frame shown is the one it holds).
  std::string StatusLine(const std::string& name, bool held, bool recording) const;

 private:
  std::vector<int> levels_;
  std::size_t level_ = 0;
  bool paused_ = false;
  bool step_ = false;
  bool overlay_ = false;
  uint64_t frame_ = 0;
  double measured_ = 0;
  Nanos windowStart_ = 0;
  uint64_t windowFrames_ = 0;
  std::string note_;
  Nanos noteUntil_ = 0;
};

}  // namespace host
