#include "tv/App.h"

#include <string>

#include "vga/Cp866.h"
#include "vga/Keyboard.h"

namespace tv {

TProgram* Application = nullptr;
TDesktop* Desktop = nullptr;
TStatusLine* StatusLine = nullptr;
TMenuBar* MenuBar = nullptr;

namespace {
// Grey menus with red hot keys and green highlights; blue, cyan and grey
// windows; grey dialogs with green buttons casting black shadows and cyan
// lists; blue dialogs as the gray ones on a blue ground.
constexpr char AppColor[] =
    // 1..7: desktop, menus and status line
    "\x17\x70\x78\x74\x20\x28\x24"
    // 8..15 blue window, 16..23 cyan window, 24..31 gray window
    "\x17\x1F\x1A\x31\x31\x1E\x71\x00"
    "\x37\x3F\x3A\x13\x13\x3E\x21\x00"
    "\x70\x7F\x7A\x13\x13\x70\x7F\x00"
    // 32..63 gray dialog
    "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30"
    "\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38\x00"
    // 64..95 blue dialog
    "\x17\x1F\x1A\x71\x71\x1E\x17\x1F\x1E\x20\x2B\x2F\x78\x2E\x10\x30"
    "\x3F\x3E\x70\x2F\x7A\x20\x12\x31\x31\x30\x2F\x3E\x31\x13\x38\x00"
    // 96..127 cyan dialog
    "\x37\x3F\x3A\x13\x13\x3E\x30\x3F\x3E\x20\x2B\x2F\x78\x2E\x30\x70"
    "\x7F\x7E\x1F\x2F\x1A\x20\x32\x31\x71\x70\x2F\x7E\x71\x13\x38\x00";
}  // namespace

const TPalette cpAppColor{AppColor, sizeof(AppColor) - 1};

// --- Desktop.

TBackground::TBackground(const TRect& bounds, uint8_t aPattern) : TView(bounds), Pattern(aPattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

TPalette TBackground::GetPalette() const { return "\x01"; }

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, Pattern, static_cast<uint8_t>(GetColor(1)), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

TDesktop::TDesktop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = new TBackground(GetExtent(), DesktopPattern);
  Insert(Background);
}

void TDesktop::HandleEvent(TEvent& e) {
  TGroup::HandleEvent(e);
  if (e.What == evCommand && (e.Command == cmNext || e.Command == cmPrev)) {
    FocusNext(e.Command == cmPrev);
    ClearEvent(e);
  }
}

// --- TProgram.

TProgram::TProgram() : TGroup({0, 0, ScreenWidth(), ScreenHeight()}) {
  Application = this;
  State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  Options = 0;
  TRect r = GetExtent();
  r.A.Y = 1;
  r.B.Y = Size.Y - 1;
  Desktop = new TDesktop(r);
  // The default status line: the exit key and the standard hidden keys.
  StatusLine = new TStatusLine({0, Size.Y - 1, Size.X, Size.Y},
                               NewStatusDef(0, 0xFFFF,
                                            NewStatusKey(std::string("~Alt-X~ ") + std::string("Выход"_866), kbAltX,
                                                         cmQuit, StdStatusKeys(nullptr)),
                                            nullptr));
  MenuBar = new TMenuBar({0, 0, Size.X, 1}, nullptr);
  Insert(Desktop);
  Insert(StatusLine);
  Insert(MenuBar);
}

TProgram::~TProgram() {
  delete MenuBar;
  delete StatusLine;
  delete Desktop;
  MenuBar = nullptr;
  StatusLine = nullptr;
  Desktop = nullptr;
  Application = nullptr;
}

void TProgram::PutEvent(const TEvent& e) { Pending = e; }

void TProgram::GetEvent(TEvent& e) {
  if (Pending.What != evNothing) {
    e = Pending;
    Pending.What = evNothing;
  } else {
    GetMouseEvent(e);
    if (e.What == evNothing) GetKeyEvent(e);
    if (e.What == evNothing) {
      if (vga::QuitRequested()) {
        e.What = evCommand;
        e.Command = cmQuit;
        e.InfoPtr = nullptr;
      } else {
        Idle();
        // Nothing to do: the host shows the screen and sleeps until input.
        vga::WaitForInput(-1);
      }
    }
  }
  if (StatusLine && ((e.What & evKeyDown) || ((e.What & evMouseDown) && ViewAt(e.Mouse.Where) == StatusLine)))
    StatusLine->HandleEvent(e);
}

void TProgram::HandleEvent(TEvent& e) {
  TGroup::HandleEvent(e);
  if (e.What == evCommand && e.Command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(e);
  }
}

void TProgram::Idle() {
  if (StatusLine) StatusLine->Update();
}

// --- The services.

TAppServices::TAppServices() {
  InitVideo();
  InitEvents();
}

TAppServices::~TAppServices() {
  DoneEvents();
  DoneVideo();
}

}  // namespace tv
