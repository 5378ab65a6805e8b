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

class WebHost : public RealTimeHost {
 public:
  WebHost(int fps, PanelOptions panel);
  void FrameEnd() override;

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
