// The terminal host: the PC's screen in a terminal, for use over SSH.
//
// The terminal runs in its alternate screen in raw mode; ncurses sets it up
// from terminfo and decodes keys and mouse reports, and the host writes the
// cells itself (truecolour where the terminal has it), sending only cells
// that changed.  Every way out puts the terminal back: the destructor, exit,
// SIGINT/SIGTERM/SIGHUP (which ask the program to quit, so it ends
// normally) and the fatal signals (which restore, then die as they would).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/RealTimeHost.h"
#include "host/terminal/TerminalScreen.h"

namespace host {

struct TerminalOptions {
  int Fps = 70;  // 0: unpaced
};

class TerminalHost final : public RealTimeHost {
 public:
  // Takes over the terminal on standard input and output; on failure
  // returns nothing and says why.
  static std::unique_ptr<TerminalHost> Open(const TerminalOptions& options, std::string& error,
                                            PanelOptions panel = {});
  ~TerminalHost() override;
  bool OwnsTerminal() const override { return true; }
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void ModeChanged() override {
    RealTimeHost::ModeChanged();
    Invalidate();
  }

 private:
  TerminalHost(const TerminalOptions& options, PanelOptions panel);
  bool Start(std::string& error);

  bool Gather() override;
  bool Block(int ms) override;
  void Draw(const vga::Screen& s) override;
  // Half-block pictures are heavy: 30 a second.
  uint32_t RefreshHz(const vga::Screen& s) const override { return s.Graphics() ? 30 : 70; }
  bool Stale() override { return redraw_ || OverlayRows(Shown().Graphics()) != overlayShown_; }
  void Presenting() override { TakeSignals(); }

  // What the terminal shows is unknown: everything is drawn again.
  void Invalidate() {
    valid_ = false;
    redraw_ = true;
  }
  void ReadSize();
  // Ctrl-Z (or SIGTSTP): the terminal as it was, the job stopped; on fg the
  // terminal set up again and drawn anew.
  void Suspend();
  // Takes the notes the signal handlers left in the self-pipe.
  bool TakeSignals();
  bool TakeMouse();
  // The terminal is large enough for the picture it shows.
  bool Fits() const;
  // What the terminal should show of s, into want_; false when it is too
  // small for the picture.
  bool Compose(const vga::Screen& s);
  // Sends the cells of want_ that differ from shown_.
  void Send();
  void DrawTooSmall(bool graphics);
  // The front panel: its keys, and its overlay over the picture's top rows
  // (on the text screen one line in the menu bar's row, which the
  // catalogue leaves empty).
  bool TakePanelKey(int key, bool isFunction, bool alt);
  // The overlay's rows as they are now, over a picture or the text screen
  // (none while it has nothing to say).
  std::vector<std::u32string> OverlayRows(bool graphics) const;
  // The overlay's rows from the cell at column x0 of row y0, at most cols wide.
  void ComposeOverlay(int x0, int y0, int cols);
  // The inspector's page in the picture's place; the probe follows the mouse.
  void InspectorChanged() override { redraw_ = true; }
  std::vector<uint32_t> canvas_;
  void Put(int x, int y, const TermCell& c);
  void Flush();

  ColourDepth depth_ = ColourDepth::Ansi16;
  int cols_ = 80, rows_ = 25;
  bool valid_ = false;                        // shown_ matches the terminal
  bool redraw_ = true;                        // a present is due whatever the screen
  std::vector<std::u32string> overlayShown_;  // the overlay rows last drawn
  bool tooSmall_ = false;                     // the size message is up
  int tooSmallCols_ = 0, tooSmallRows_ = 0;   // the size it tells
  std::vector<TermCell> shown_;               // cols_ * rows_ cells as the terminal shows them
  std::vector<TermCell> want_;
  int wantCursorX_ = -1, wantCursorY_ = -1;  // -1: hidden
  std::string out_;
  int cursorX_ = -1, cursorY_ = -1;  // where the terminal's cursor is, -1 unknown
  uint32_t fg_ = 0, bg_ = 0;
  bool colours_ = false;         // fg_/bg_ are what the terminal has
  int cursorShown_ = -1;         // the hardware cursor as last sent
  int hiddenRow_ = -1;           // the text row a 24-row terminal leaves out
  bool alternateScreen_ = true;  // terminfo can switch to an alternate screen
};

}  // namespace host
