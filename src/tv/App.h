// The application: the desktop with its background, the menu bar, the status
// line, the event queue and the application palette.
#pragma once

#include "tv/Dialogs.h"
#include "tv/Menus.h"
#include "tv/Views.h"

namespace tv {

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, uint8_t aPattern);
  void Draw() override;
  TPalette GetPalette() const override;
  uint8_t Pattern;
};

class TDesktop : public TGroup {
 public:
  explicit TDesktop(const TRect& bounds);
  void HandleEvent(TEvent& e) override;
  TBackground* Background;
};

// The light-shade pattern of the desktop (CP866 B0h).
constexpr uint8_t DesktopPattern = 0xB0;

// Application palette entries (attributes).
//   1      desktop background
//   2..7   menus and status line: normal, disabled, shortcut, selected,
//          selected disabled, selected shortcut
//   8..15  blue window, 16..23 cyan window, 24..31 gray window:
//          frame passive, frame active, frame icon, scroll bar page,
//          scroll bar controls, scroller normal, scroller selected, reserved
//   32..63 gray dialog, 64..95 blue dialog, 96..127 cyan dialog:
//          1 frame passive, 2 frame active, 3 frame icon, 4 scroll bar page,
//          5 scroll bar controls, 6 static text, 7..9 label normal, selected,
//          shortcut, 10..14 button normal, default, selected, disabled,
//          shortcut, 15 button shadow, 16..18 cluster, 19..21 input line,
//          22..23 history, 24..25 history scroll bar, 26..29 list viewer
//          normal, focused, selected, divider, 30 info pane, 31 cluster
//          disabled, 32 reserved
extern const TPalette cpAppColor;

class TProgram : public TGroup {
 public:
  TProgram();
  ~TProgram() override;
  void GetEvent(TEvent& e) override;
  void PutEvent(const TEvent& e) override;
  void HandleEvent(TEvent& e) override;
  TPalette GetPalette() const override { return cpAppColor; }
  virtual void Idle();
  virtual void Run() { Execute(); }
  // Every view repaints itself.
  void Redraw() { DrawView(); }

  TEvent Pending;
};

// The framework's services around the program's views: video and events
// start before the views exist and stop after they are gone.
class TAppServices {
 public:
  TAppServices();
  ~TAppServices();
  TAppServices(const TAppServices&) = delete;
  TAppServices& operator=(const TAppServices&) = delete;
};

class TApplication : private TAppServices, public TProgram {
 public:
  TApplication() = default;
};

// The one application and its parts while it exists (nullptr otherwise).
extern TProgram* Application;
extern TDesktop* Desktop;
extern TStatusLine* StatusLine;
extern TMenuBar* MenuBar;

}  // namespace tv
