/*
 * Turns Alt characters into panel keys and keeps the pacing level, the frame count, the measured
 * rate and the timed note. The speed keys move an index along a list of rates built once from the
 * start rate. Each counted frame feeds a measuring window, whose last result the status line
 * prints.
 */
#include "host/FrontPanel.h"

#include <algorithm>
#include <cstdio>

namespace host {

std::optional<PanelKey> PanelAltKey(char c) {
  switch (c) {
    case 'p':
    case 'P':
      return PanelKey::Pause;
    case '-':
      return PanelKey::Slower;
    case '=':
    case '+':
      return PanelKey::Faster;
    case 'o':
    case 'O':
      return PanelKey::Overlay;
    case 's':
    case 'S':
      return PanelKey::Shot;
    case 'r':
    case 'R':
      return PanelKey::Record;
    case 'i':
    case 'I':
      return PanelKey::Inspect;
    case 'c':
    case 'C':
      return PanelKey::InspectColours;
    case 'w':
    case 'W':
      return PanelKey::InspectWidth;
    default:
      return std::nullopt;
  }
}

std::vector<int> PacingLevels(int startFps) {
  const int start = startFps > 0 ? startFps : 70;
  std::vector<int> down;
  // Halving truncates: 70 gives 70, 35, 17, 8, 4, 2, 1, reversed below to ascend; doubling then
  // adds 140, 280 and 560.
  for (int r = start; r >= 1; r /= 2) down.push_back(r);
  std::vector<int> levels(down.rbegin(), down.rend());
  for (int r = start * 2; r <= 1000; r *= 2) levels.push_back(r);
  // Last, so that Faster reaches it from the highest finite rate.
  levels.push_back(0);
  return levels;
}

FrontPanel::FrontPanel(int startFps) : levels_(PacingLevels(startFps)) {
  const int start = startFps > 0 ? startFps : 0;
  // Always found: the list holds a positive start rate itself, and 0 for any other.
  level_ = static_cast<std::size_t>(std::find(levels_.begin(), levels_.end(), start) - levels_.begin());
}

bool FrontPanel::Slower() {
  if (level_ == 0) return false;
  --level_;
  return true;
}

bool FrontPanel::Faster() {
  if (level_ + 1 >= levels_.size()) return false;
  ++level_;
  return true;
}

void FrontPanel::ResetFrames(Nanos now) {
  frame_ = 0;
  measured_ = 0;
  RestartMeasure(now);
}

void FrontPanel::RestartMeasure(Nanos now) {
  windowStart_ = now;
  windowFrames_ = 0;
}

void FrontPanel::CountFrame(Nanos now) {
  ++frame_;
  ++windowFrames_;
  // Half a second of frames at a time: steady enough to read, quick to follow
  // a change of pace.
  const Nanos span = now - windowStart_;
  if (span >= 500 * 1000000ull) {
    // 35 frames in 500 ms give 70.0; until the first window closes the rate stays 0.
    measured_ = static_cast<double>(windowFrames_) * 1e9 / static_cast<double>(span);
    RestartMeasure(now);
  }
}

const std::string& FrontPanel::Note(Nanos now) const {
  // Static, because the caller gets a reference that must outlive this call.
  static const std::string none;
  return now < noteUntil_ ? note_ : none;
}

std::string FrontPanel::StatusLine(const std::string& name, bool held, bool recording) const {
  char rate[64];
  std::snprintf(rate, sizeof rate, "%.1f fps", measured_);
  std::string s = (name.empty() ? std::string("VZT") : name) + "  frame " + std::to_string(frame_) + "  " + rate +
                  "  pace " + (Fps() == 0 ? std::string("max") : std::to_string(Fps()));
  if (paused_) s += held ? "  PAUSED" : "  pausing";
  if (recording) s += "  REC";
  return s;
}

}  // namespace host
