// The headless host: a PC with no screen and no keyboard, on a virtual clock.
//
// Nothing is ever waited for: Delay only advances the clock, the retrace bit
// toggles on every read, and input comes from a key script.  It is the
// program's measuring instrument: tests and the command line run effects on
// it, end them at a chosen frame and read display memory at that moment.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "host/KeyScript.h"
#include "vga/Adapter.h"
#include "vga/Host.h"

namespace host {

class HeadlessHost final : public vga::Host {
 public:
  // Called at every frame end with the number of frames so far (1, 2, ...).
  std::function<void(uint64_t)> OnFrame;
  // Called once, the first time input is wanted after the script ran out.
  std::function<void()> OnScriptDone;

  void SetScript(std::vector<ScriptItem> items);
  void SetTimeOfDay(vga::TimeOfDay t) { start_ = t; }
  void ResetFrames() { frames_ = 0; }
  uint64_t Frames() const { return frames_; }
  // Milliseconds of the virtual clock so far (what every Delay added).
  uint64_t Elapsed() const { return clock_; }

  void FrameEnd() override;
  void WaitInput(int timeoutMs) override;
  void Sleep(uint32_t ms) override { clock_ += ms; }
  bool Retrace() override { return retrace_ = !retrace_; }
  vga::TimeOfDay Now() override;
  // A mode switch starts or ends an effect's run.
  void ModeChanged() override { keyGiven_ = false; }

 private:
  // Feeds the next scripted item; false when the script is used up.
  bool Feed();
  void ScriptDone();

  std::deque<ScriptItem> script_;
  bool scripted_ = false;
  bool done_ = false;
  uint64_t frames_ = 0;
  bool keyGiven_ = false;  // this run's one scripted key was handed out
  uint64_t clock_ = 0;
  bool retrace_ = false;
  uint32_t clickTime_ = 0;  // the moment of the last scripted click, ms
  vga::TimeOfDay start_;
};

// A text screen (TextCols * TextRows cells) as 25 lines of 80 characters
// (UTF-8, each line ended by a newline), the way the screen shows them.
std::string TextScreenUtf8(const vga::TextCell* cells);

}  // namespace host
