// The page: the PC in a browser tab, built to WebAssembly.
//
// The picture goes to a <canvas> at the adapter's own size (320 x 200 or the
// text screen's 720 x 400), which the page scales to 4:3 with sharp pixels;
// keys and the mouse come from the page's listeners (web/Page.js), queued
// there and taken here.  The program's loops block as they do on the PC:
// every wait (input, Delay, pacing, the retrace) is one await of a promise
// through Asyncify, so the browser draws, takes input and idles in it, and a
// waiting catalogue uses no CPU.  Every frame end gives the browser a turn
// at least once, also as fast as possible.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/FrontPanel.h"
#include "host/PcKeys.h"
#include "host/RealTimeHost.h"

namespace host {

// The PC's name of a browser key (KeyboardEvent.key and .code), if it is one
// that makes no character.
std::optional<NamedKey> BrowserNamedKey(std::string_view key, std::string_view code);
// The typing key of a physical key (KeyboardEvent.code) by its character
// on a US keyboard (lower case), 0 when it is none.
char BrowserTypingKey(std::string_view code);

// What the page tells beside the picture (its address, its keys): whether
// an effect runs, and when it is held, at which frame.
struct PageScreen {
  bool Effect = false;
  bool Paused = false;
  uint64_t Frame = 0;  // frame ends of the running effect
};

class WebHost : public RealTimeHost {
 public:
  // watch hears of every present and every change of the panel's state.
  WebHost(int fps, PanelOptions panel, std::function<void(const PageScreen&)> watch = {});
  void FrameEnd() override;
  void ModeChanged() override;
  bool Retrace() override;
  void Sleep(uint32_t ms) override;

  // The next effect to start runs as fast as it can (no pacing, no waits
  // for Delay or the retrace, which draw nothing) to its frame `frame` (1
  // or more) and is held there, as a link to that frame asks.
  void PauseAt(uint64_t frame) { pauseAt_ = frame; }

 protected:
  bool Gather() override;
  bool Block(int ms) override;
  void Draw(const vga::Screen& s) override;
  bool Stale() override { return redraw_; }
  void Presenting() override { UpdateOverlay(false); }
  void OverlayChanged() override;
  void InspectorChanged() override { redraw_ = true; }

 private:
  bool KeyDown(std::string_view key, std::string_view code, KeyMods mods, bool repeat);
  void UpdateOverlay(bool now);
  void Tell();

  std::function<void(const PageScreen&)> watch_;
  uint64_t frames_ = 0;   // frame ends since the mode last changed
  uint64_t pauseAt_ = 0;  // 0: no seek asked
  uint64_t seekTo_ = 0;
  bool seeking_ = false;
  bool seekBit_ = false;  // the retrace while seeking: every wait ends at once
  Nanos nextTurn_ = 0;

  uint64_t waits_ = 0;   // turns the browser got
  bool redraw_ = false;  // the page lost its picture
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> canvas_;  // the inspector's page
  std::vector<uint8_t> rgba_;
};

// Screenshots as PNG downloads, named as the desktop names its files.
class DownloadCapture : public Capture {
 public:
  bool Shot(const std::string& name, uint64_t frame, const vga::Screen& s, std::string& note) override;
  bool StartRecording(const std::string& name, uint64_t frame, std::string& note) override;
  bool RecordFrame(const vga::Screen&, double, std::string&) override { return false; }
  bool StopRecording(std::string&) override { return false; }
  bool Recording() const override { return false; }
};

}  // namespace host
