// The part the window, the terminal and the page share: real time.
//
// Every real-time host keeps the PC's clock on a clock it is given (the
// steady clock, or a test's), paces effects at frame ends, answers the
// retrace from a 70 Hz refresh, and does every wait (for input, for Delay,
// for the retrace, for the next frame) as one blocking wait on its input,
// presenting on the way.  When to present is decided here once: at most
// once per display refresh, only when the picture changed.  A host adds how
// to take input without waiting, how to block for it, how to draw a screen
// and how often its display refreshes.
//
// The front panel lives here too: pausing holds the machine at a frame end
// and stops its clock (Delay, the time of day and the retrace go on from
// where they were), stepping lets one frame end pass, the speed keys change
// the pacing.  The hosts only recognise the panel's keys and show its overlay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Clock.h"
#include "host/FrontPanel.h"
#include "host/Inspector.h"
#include "host/PresentGate.h"
#include "vga/Adapter.h"
#include "host/RefreshClock.h"
#include "vga/Host.h"
#include "vga/Screen.h"

namespace host {

// The local time of day, as the DOS time service reports it.
vga::TimeOfDay LocalTimeOfDay();

class RealTimeHost : public vga::Host {
 public:
  void FrameEnd() override;
  void WaitInput(int timeoutMs) override;
  void Sleep(uint32_t ms) override;
  bool Retrace() override;
  vga::TimeOfDay Now() override;
  void ModeChanged() override;

 public:
  // A message of the program's (live editing's build errors) shown in the
  // overlay's place until it is replaced; empty takes it away.
  void SetMessage(std::string message);
  // The running entry's name for the overlay, in place of the one the
  // program's options give (live editing names the learner's file); empty
  // gives it back.
  void NameEntry(std::string name);
  // True when the picture is drawn on the terminal the program runs in, so
  // that what goes to standard error would break into it.
  virtual bool OwnsTerminal() const { return false; }
  // The entry that just set its mode has run n frames already (elsewhere).
  void ContinueFrom(uint64_t n) {
    panel_.ContinueFrom(n);
    OverlayChanged();
  }

 protected:
  RealTimeHost(int fps, PanelOptions panel, host::Clock& clock = SteadyClock());
  ~RealTimeHost() override;
  // The emulated clock: the host's clock less the time the machine was held.
  Nanos Clock() const { return clock_.Now() - start_ - heldTotal_; }

  // Takes the input that waits, without blocking; true when some of it
  // reached the PC's queues (or asked it to quit).
  virtual bool Gather() = 0;
  // Blocks until something arrives or ms milliseconds pass (ms < 0: no
  // limit), and takes it; true as for Gather.
  virtual bool Block(int ms) = 0;
  // Draws s on the host's display (the gate found a present due).
  virtual void Draw(const vga::Screen& s) = 0;
  // How many times a second the display shows a new picture of s.
  virtual uint32_t RefreshHz(const vga::Screen&) const { return 70; }
  // True when the host must draw again though the screen is the same (a
  // window exposed, a terminal resized, an overlay drawn in the picture
  // that changed).
  virtual bool Stale() { return false; }
  // Called at every present, drawn or not (a title that is due).
  virtual void Presenting() {}
  // The picture last drawn.
  const vga::Screen& Shown() const { return gate_.Shown(); }

  // Hands the mouse on to the PC when it moved to another cell or its
  // buttons changed (the framework works in cells); true when it did.
  bool DeliverMouse(int16_t cellX, int16_t cellY, uint8_t buttons);
  uint8_t MouseButtons() const { return mouseButtons_; }
  // Hands on a turn of the wheel (notches, negative away from the user).
  bool DeliverWheel(int16_t cellX, int16_t cellY, int notches);

  // The front panel.  A host hands over a key of the panel (true: it was
  // one and is taken), and every other keystroke through DeliverKey, which
  // drops it while the machine is held: keys during a pause end nothing.
  bool Panel(PanelKey k);
  // A panel key pressed, or repeating while held: held down, only the step
  // and the speed keys repeat.
  void PanelPress(PanelKey k, bool repeat);
  bool DeliverKey(uint16_t code);
  bool Paused() const { return panel_.Paused(); }
  // The host's own clock (the steady clock, or a test's).
  Nanos HostTime() const { return clock_.Now(); }
  // The whole program was stopped (Ctrl-Z) from that host time until now:
  // the machine's clock leaves it out, as it leaves out a pause.
  void StoppedSince(Nanos from);
  bool Held() const { return holding_; }
  // The overlay: shown or not, its status line and a note (may be empty).
  bool OverlayShown() const { return panel_.OverlayShown(); }
  std::string OverlayStatus() const;
  // A note for the overlay's place, shown also with the overlay hidden.
  std::string OverlayNote() const;
  // The program's message alone (what SetMessage gave), which a host may
  // draw over the picture itself.
  const std::string& Message() const { return message_; }
  // The overlay as one line: the status or "VZT", the note, and the keys.
  std::string OverlayTitle() const;
  // The overlay's line when it changed and is due (now: at once; else ten
  // a second while frames count, once a second otherwise), or nothing.
  std::optional<std::string> OverlayTitleDue(bool now);
  // Something the overlay shows changed (the host redraws or retitles).
  virtual void OverlayChanged() {}
  // Presents if the picture changed and a present is due (a host that runs
  // frames unpaced shows one now and then); returns when a picture that
  // still waits will be due, or NoDeadline.
  Nanos Present(Nanos now);

  // The inspector.  While it shows a page of its own (the palette, a block)
  // the host draws its canvas in place of the picture.  The pointer is where
  // it stands over the picture's place, as fractions of its width and height
  // (0 <= x, y < 1), so that it points at the same place of whatever page
  // shows.
  bool Inspecting() const { return inspector_.On() && effect_; }
  bool InspectorCanvas(std::vector<uint32_t>& out, int& w, int& h, bool labelled) const {
    return Inspecting() && inspector_.Canvas(out, w, h, labelled, ProbeAt());
  }
  void SetProbePoint(std::optional<std::pair<double, double>> at);
  // The probe's line for where the pointer is (empty with the inspector off).
  std::string InspectorReadout() const { return Inspecting() ? inspector_.Readout(ProbeAt()) : std::string(); }
  // What the inspector shows changed: the host draws again.
  virtual void InspectorChanged() {}

 private:
  // What the adapter shows now (in the gate's next picture).
  const vga::Screen& TakeScreen();
  // Lets time pass until t, presenting and taking input on the way.
  void SleepUntil(Nanos t);
  // Holds the machine while paused, until resumed, stepped or quit.
  void Hold();
  // Does what the panel was asked at a frame end (or while the text
  // screen waits): the screenshot, starting and stopping a recording.
  void TakeRequests(bool frameEnd);
  void SetRate(int fps);
  void Note(std::string note);
  std::string EntryName() const;

  host::Clock& clock_;
  PresentGate gate_;
  int fps_;
  FramePacer pacer_;
  RefreshClock retrace_;
  bool waitedRetrace_ = false;
  bool retraceBit_ = false;
  bool freeRetrace_ = false;  // as fast as possible: the retrace never waits
  Nanos start_;
  Nanos heldTotal_ = 0;
  bool holding_ = false;
  FrontPanel panel_;
  PanelOptions panelOptions_;
  Inspector inspector_;
  std::optional<std::pair<double, double>> pointer_;
  // The pointer in the pixels of the page shown.
  std::optional<std::pair<int, int>> ProbeAt() const;
  // Takes what the inspector shows from the machine (at a frame end, or
  // held at one) and has it drawn.
  void Inspect();
  bool effect_ = false;  // mode 13h: an effect runs (as of the last mode change)
  std::string entry_;    // the running entry's name, read at each mode change
  std::string entryOverride_;
  std::string message_;
  std::string title_;
  Nanos titleAt_ = 0;
  bool shotWanted_ = false, recordWanted_ = false;
  int16_t mouseX_ = -1, mouseY_ = -1;
  uint8_t mouseButtons_ = 0;
};

}  // namespace host
