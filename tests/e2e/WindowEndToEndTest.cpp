// The window host in a real X server (a private Xvfb per test process):
// screenshots of a running effect and of the text screen, keys and the mouse
// sent with xdotool, and the way out.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "EndToEnd.h"
#include "XWindow.h"
#include "support/BiosColours.h"
#include "host/Picture.h"
#include "host/sdl/WindowHost.h"
#include "vga/Adapter.h"
#include "vga/Fonts.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"

namespace {

// A text colour, written out.
uint32_t Text(int index) { return support::TextColours[index]; }
// Palette entry index as the window draws it, for checking where each
// entry lands; the colour values themselves are pinned where BiosColour has
// them.
uint32_t Rgb(uint8_t index) { return host::DacColour(vga::DefaultPalette(), index) & 0xFFFFFF; }

class WindowEndToEnd : public e2e::WindowTest {
 protected:
  // Waits until a window of pid shows a picture that ready accepts, and
  // returns that window (empty if none did).  The window is looked up anew
  // at every try: SDL replaces the window it made first when the renderer
  // wants another kind (it destroys it and makes one with a new id), and on
  // a loaded machine a search can find the first in the moment before.
  static std::string WindowShowing(pid_t pid, const std::function<bool(const e2e::Image&)>& ready, e2e::Image& shot) {
    std::string id;
    const bool shown = e2e::WaitFor(
        [&] {
          id = e2e::Shell("xdotool search --onlyvisible --pid " + std::to_string(pid) + " | head -n 1");
          while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
          if (id.empty()) return false;
          shot = Shot(id);
          return ready(shot);
        },
        e2e::kPatience);
    return shown ? id : std::string();
  }
};

// Without a graphics card (as in Xvfb) the window draws into its frame buffer;
// with one, through the renderer.  VZT_WINDOW_DRAW chooses, so both are seen.
class WindowDrawPaths : public WindowEndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowDrawPaths, DemoBarsShowRowYInColourY) {
  setenv("VZT_WINDOW_DRAW", GetParam(), 1);
  Spawn({VZT_BINARY, "--window", "--scale", "1", "--run", "DEMOVGA"});
  unsetenv("VZT_WINDOW_DRAW");
  e2e::Image shot;
  const std::string window = WindowShowing(
      child_.Pid(),
      [](const e2e::Image& shot) { return shot.W == 640 && shot.H == 480 && shot.At(320, 240) == Rgb(100); }, shot);
  ASSERT_FALSE(window.empty()) << "the bars never showed (" << shot.W << "x" << shot.H << ")";
  // 200 rows over 480 pixels: row y covers 2.4 pixel rows; take the middle.
  for (int y = 0; y < 200; ++y) {
    const int py = (y * 480 + 240) / 200;
    EXPECT_EQ(shot.At(100, py), Rgb(static_cast<uint8_t>(y))) << "picture row " << y;
    EXPECT_EQ(shot.At(600, py), Rgb(static_cast<uint8_t>(y))) << "picture row " << y;
    if (const auto pinned = support::BiosColour(y)) {
      EXPECT_EQ(shot.At(100, py), *pinned) << "picture row " << y;
    }
  }
  // A key sent to a window that has no focus yet can be lost in Xvfb (there
  // is no window manager to give it): send it again until the effect ends.
  int code = -1;
  for (double wait = 1; wait < e2e::kPatience && code < 0; wait *= 2) {
    // The release goes without the window: it is gone once Esc has ended
    // the program, and xdotool would die on that before releasing the key.
    e2e::Shell("xdotool keydown --window " + window + " Escape; xdotool keyup Escape");
    code = WaitChild(wait);
  }
  EXPECT_EQ(code, 0) << "Esc did not end the effect and the program";
}

INSTANTIATE_TEST_SUITE_P(Window, WindowDrawPaths, ::testing::Values("framebuffer", "renderer"));

TEST_F(WindowEndToEnd, SigtermEndsARunningEffectAndTheProgramCleanly) {
  Spawn({VZT_BINARY, "--window", "--scale", "1", "--run", "FIRE"});
  ASSERT_FALSE(WindowOf(child_.Pid()).empty());
  // SDL turns it into the quit event a closed window sends; the exit code
  // still says which signal ended the program.
  kill(child_.Pid(), SIGTERM);
  EXPECT_EQ(WaitChild(e2e::kPatience), 128 + SIGTERM);
}

TEST_F(WindowEndToEnd, ClosingTheWindowEndsARunningEffectThenTheCatalogue) {
  // The catalogue, a group, and FIRE running in it: the close ends all three.
  Spawn({VZT_BINARY, "--window", "--scale", "1"});
  e2e::Image shot;
  const std::string window = WindowShowing(
      child_.Pid(),
      [](const e2e::Image& shot) {
        return shot.W == 640 && shot.At(320, 10) != 0;  // the notice over the desktop
      },
      shot);
  ASSERT_FALSE(window.empty()) << "the catalogue never showed";
  e2e::Shell("xdotool key --window " + window + " KP_Enter");     // the notice, by the keypad's Enter
  e2e::Shell("xdotool key --window " + window + " Return");       // group 1
  e2e::Shell("xdotool key --window " + window + " Down Return");  // FIRE
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        shot = Shot(window);
        // Flames below a black sky (the text screen has its grey menu bar there).
        return shot.W == 640 && shot.At(320, 10) == 0 && shot.At(320, 440) != 0;
      },
      e2e::kPatience))
      << "FIRE never showed";
  ASSERT_TRUE(e2e::CloseWindow(window));
  EXPECT_EQ(WaitChild(e2e::kPatience), 0) << "closing the window did not end the program cleanly";
}

// The text screen, drawn by this process's own window host.
class WindowTextScreen : public WindowEndToEnd {
 protected:
  void SetUp() override {
    WindowEndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string error;
    window_ = host::WindowHost::Open({70, 2, false}, error);  // 1280 x 960
    ASSERT_TRUE(window_) << error;
    scope_ = std::make_unique<vga::ScopedHost>(window_.get());
    vga::ResetAdapter();
    vga::ResetKeyboard();
    vga::SetVideoMode(3);
    id_ = WindowOf(getpid());
    ASSERT_FALSE(id_.empty());
  }
  void TearDown() override {
    scope_.reset();
    window_.reset();
    vga::ResetKeyboard();
    WindowEndToEnd::TearDown();
  }
  void Show() { vga::CurrentHost().WaitInput(0); }
  // The centre of a text cell in the 1280 x 960 picture.
  static int CellX(int cx) { return cx * 16 + 8; }
  static int CellY(int cy) { return (cy * 192 + 96) / 5; }

  std::unique_ptr<host::WindowHost> window_;
  std::unique_ptr<vga::ScopedHost> scope_;
  std::string id_;
};

TEST_F(WindowTextScreen, CellsColoursBoxLinesAndThePointer) {
  vga::TextCell* cells = vga::TextScreen();
  cells[1 * 80 + 2] = {0xDB, 0x04};                                // full block, red
  cells[1 * 80 + 3] = {0x20, 0xF0};                                // bright white background
  for (int x = 10; x < 14; ++x) cells[5 * 80 + x] = {0xCD, 0x1E};  // ═ yellow on blue
  vga::Cursor().Visible = false;
  vga::ShowMousePointer(true);
  vga::PushMouse({20, 7, 0});
  vga::MouseState m;
  while (vga::PollMouse(m)) {
  }
  Show();
  e2e::Image shot;
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        shot = Shot(id_);
        return shot.W == 1280 && shot.H == 960 && shot.At(CellX(2), CellY(1)) == Text(4);
      },
      e2e::kPatience))
      << "the text screen never showed";
  EXPECT_EQ(shot.At(CellX(3), CellY(1)), Text(15));
  EXPECT_EQ(shot.At(CellX(0), CellY(0)), Text(0));
  // The pointer: grey on black (07h) inverted to black on grey (70h).
  EXPECT_EQ(shot.At(CellX(20), CellY(7)), Text(7));
  // ═ is two full rows of dots; with the ninth column repeated they run
  // unbroken across the four cells.
  const uint8_t* glyph = vga::TextFont() + 0xCD * 16;
  int row = 0;
  while (row < 16 && glyph[row] != 0xFF) ++row;
  ASSERT_LT(row, 16);
  const int py = (5 * 16 + row) * 960 / 400 + 1;
  for (int px = 10 * 16; px < 14 * 16; ++px)
    ASSERT_EQ(shot.At(px, py), Text(14)) << "gap in the double line at x " << px;
}

TEST_F(WindowTextScreen, KeysAndTheMouseArriveAsTheBiosReportsThem) {
  Show();
  e2e::Shell("xdotool windowfocus --sync " + id_ + " key --window " + id_ + " alt+x F1 a shift+Tab Escape KP_Enter");
  std::vector<uint16_t> keys;
  e2e::WaitFor(
      [&] {
        vga::CurrentHost().WaitInput(50);
        uint16_t k;
        while (vga::PollKey(k)) keys.push_back(k);
        return keys.size() >= 6;
      },
      e2e::kPatience);
  const std::vector<uint16_t> want = {vga::kbAltX, vga::kbF1, 0x1E61, vga::kbShiftTab, vga::kbEsc, vga::kbEnter};
  EXPECT_EQ(keys, want);

  // Cell (21, 5) of the 1280 x 960 picture is 16 x 38.4 pixels at (336, 192).
  e2e::Shell("xdotool mousemove --window " + id_ + " 344 211 click 1");
  bool pressed = false, released = false;
  vga::MouseState m;
  e2e::WaitFor(
      [&] {
        vga::CurrentHost().WaitInput(50);
        while (vga::PollMouse(m)) {
          if (m.X == 21 && m.Y == 5 && (m.Buttons & 1)) pressed = true;
          if (pressed && m.Buttons == 0) released = true;
        }
        return released;
      },
      e2e::kPatience);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(released);
  EXPECT_EQ(vga::Mouse().X, 21);
  EXPECT_EQ(vga::Mouse().Y, 5);
}

}  // namespace
