// The mouse in the window (a real X server, Xvfb through
// scripts/with-display): the wheel as the PC's driver reports it, the wheel
// and a double click in the catalogue, and a --scale too large for the
// desktop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EndToEnd.h"
#include "host/Picture.h"
#include "host/sdl/WindowHost.h"
#include "vga/Adapter.h"
#include "vga/Keyboard.h"

extern char** environ;

namespace {

uint32_t Rgb(uint8_t index) { return host::DacColour(vga::DefaultPalette(), index) & 0xFFFFFF; }

class WindowMouse : public e2e::WindowTest {
 protected:
  // The centre of a text cell in a 640 x 480 picture (8 x 19.2 pixels).
  static int CellX(int cx) { return cx * 8 + 4; }
  static int CellY(int cy) { return (cy * 96 + 48) / 5; }
  static std::string At(int cx, int cy) { return std::to_string(CellX(cx)) + " " + std::to_string(CellY(cy)); }
};

// X sends the wheel as buttons 4 (away from the user) and 5; the PC's
// driver counts notches, negative away, at the pointer's cell.
TEST_F(WindowMouse, TheWheelArrivesAsNotchesAtThePointer) {
  std::string error;
  auto window = host::WindowHost::Open({70, 1, false}, error);
  ASSERT_TRUE(window) << error;
  const vga::ScopedHost scope(window.get());
  vga::ResetKeyboard();
  vga::SetVideoMode(3);
  const std::string id = WindowOf(getpid());
  ASSERT_FALSE(id.empty());
  vga::CurrentHost().WaitInput(0);
  e2e::Shell("xdotool mousemove --window " + id + " " + At(30, 12) + " click 5 click 5 click 4");
  std::vector<int> turns;
  vga::MouseState m;
  e2e::WaitFor(
      [&] {
        vga::CurrentHost().WaitInput(50);
        while (vga::PollMouse(m))
          if (m.Wheel != 0) {
            turns.push_back(m.Wheel);
            EXPECT_EQ(m.X, 30);
            EXPECT_EQ(m.Y, 12);
            EXPECT_EQ(m.Buttons, 0) << "a turn is no press";
          }
        return turns.size() >= 3;
      },
      e2e::kPatience);
  EXPECT_EQ(turns, (std::vector<int>{1, 1, -1}));
  vga::ResetKeyboard();
}

// The catalogue: the wheel over the effect list moves its focus, the wheel
// in the source window scrolls the text, and a double click on an entry
// runs it.
TEST_F(WindowMouse, WheelAndDoubleClickInTheCatalogue) {
  const std::string err = "/tmp/vzt-wheel-" + std::to_string(getpid()) + ".txt";
  Spawn({VZT_BINARY, "--window", "--scale", "1"}, err);
  const std::string window = WindowOf(child_.Pid());
  ASSERT_FALSE(window.empty()) << "exit " << WaitChild(0) << ": " << e2e::Shell("cat " + err + "; rm -f " + err);
  e2e::Shell("rm -f " + err);
  e2e::Image shot;
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        shot = Shot(window);
        return shot.W == 640 && shot.At(320, 10) != 0;
      },
      e2e::kPatience))
      << "the catalogue never showed";
  const std::string send = "xdotool windowfocus --sync " + window + " ";
  e2e::Shell(send + "key --window " + window + " Return");  // the notice
  e2e::Shell(send + "key --window " + window + " Return");  // group 1
  // The group dialog spans screen rows 2..21; entry i of its list is row 4 + i,
  // the focused one white on green, the others black on cyan.
  const auto focusedAt = [&](int entry) {
    shot = Shot(window);
    return shot.W == 640 && shot.At(CellX(70), CellY(4 + entry)) == Rgb(2);
  };
  ASSERT_TRUE(e2e::WaitFor([&] { return focusedAt(0); }, e2e::kPatience)) << "the group dialog never showed";
  // A notch moves three entries, as far as the list goes.
  const std::string list = e2e::Shell(std::string(VZT_BINARY) + " --list | grep -c '^1\t'");
  const int down = std::min(3, std::atoi(list.c_str()) - 1);
  ASSERT_GE(down, 1) << list;
  e2e::Shell("xdotool mousemove --window " + window + " " + At(40, 8) + " click 5");
  ASSERT_TRUE(e2e::WaitFor([&] { return focusedAt(down); }, e2e::kPatience)) << "a notch down did not move the focus";
  EXPECT_EQ(shot.At(CellX(70), CellY(4)), Rgb(3));
  e2e::Shell("xdotool click 4 click 4");
  ASSERT_TRUE(e2e::WaitFor([&] { return focusedAt(0); }, e2e::kPatience))
      << "two notches up did not go back to the top";

  // A double click on entry 1, the fire: it runs (flames below a black sky).
  e2e::Shell("xdotool mousemove --window " + window + " " + At(20, 5) + " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        shot = Shot(window);
        return shot.W == 640 && shot.At(320, 10) == 0 && shot.At(320, 440) != 0;
      },
      e2e::kPatience))
      << "the double click did not run the entry";
  e2e::Shell(send + "key --window " + window + " Escape");
  ASSERT_TRUE(e2e::WaitFor([&] { return focusedAt(1); }, e2e::kPatience)) << "the dialog did not come back on entry 1";

  // Its source: five notches scroll 15 lines, so the text row 2 shows is
  // the one row 17 showed.  Rows 15 apart start 288 pixels apart exactly,
  // so their pixels match one for one.
  e2e::Shell(send + "key --window " + window + " Tab Tab Return");
  // Column 70 of row 10 lies past the end of the source's line there: the
  // window's blue, where the dialog's list showed cyan.
  e2e::Image before;
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        before = Shot(window);
        return before.W == 640 && before.At(CellX(40), CellY(1)) != Rgb(3) && before.At(CellX(70), CellY(10)) == Rgb(1);
      },
      e2e::kPatience))
      << "the source window never showed";
  const auto rowShows = [](const e2e::Image& a, int ya, const e2e::Image& b, int yb) {
    for (int y = 0; y < 19; ++y)
      for (int x = 8; x < 624; ++x)
        if (a.At(x, ya + y) != b.At(x, yb + y)) return false;
    return true;
  };
  ASSERT_FALSE(rowShows(before, 39, before, 39 + 288)) << "rows 2 and 17 look alike: no test";
  e2e::Shell("xdotool mousemove --window " + window + " " + At(40, 10) + " click --repeat 5 --delay 30 5");
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        shot = Shot(window);
        return shot.W == 640 && rowShows(shot, 39, before, 39 + 288);
      },
      e2e::kPatience))
      << "the wheel did not scroll the source 15 lines";

  // Alt-X from the source window ends the program.
  e2e::Shell(send + "key --window " + window + " alt+x");
  EXPECT_EQ(WaitChild(e2e::kPatience), 0);
}

// Asked for more than the desktop holds, the window opens at the largest
// scale that fits, on the screen, and says so.
TEST_F(WindowMouse, AScaleLargerThanTheDesktopKeepsTheWindowOnTheScreen) {
  const std::string err = "/tmp/vzt-scale-" + std::to_string(getpid()) + ".txt";
  Spawn({VZT_BINARY, "--window", "--scale", "16", "--run", "DEMOVGA"}, err);
  const std::string window = WindowOf(child_.Pid());
  ASSERT_FALSE(window.empty());
  const std::string screen = e2e::Shell("xdotool getdisplaygeometry");
  int sw = 0, sh = 0;
  std::istringstream(screen) >> sw >> sh;
  ASSERT_GT(sw, 0) << screen;
  std::string geometry;
  int x = -1, y = -1, w = 0, h = 0;
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        geometry = e2e::Shell("xdotool getwindowgeometry --shell " + window);
        for (std::istringstream in(geometry); in;) {
          std::string line;
          std::getline(in, line);
          if (line.rfind("X=", 0) == 0) x = std::atoi(line.c_str() + 2);
          if (line.rfind("Y=", 0) == 0) y = std::atoi(line.c_str() + 2);
          if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6);
          if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7);
        }
        return w > 0;
      },
      e2e::kPatience))
      << geometry;
  EXPECT_GE(x, 0) << geometry;
  EXPECT_GE(y, 0) << geometry;
  EXPECT_LE(x + w, sw) << geometry;
  EXPECT_LE(y + h, sh) << geometry;
  EXPECT_EQ(w % 640, 0) << geometry;  // still a whole multiple
  const std::string said = e2e::Shell("cat " + err);
  EXPECT_NE(said.find("--scale 16 (10240 x 7680) does not fit the desktop"), std::string::npos) << said;
  kill(child_.Pid(), SIGTERM);
  EXPECT_EQ(WaitChild(e2e::kPatience), 128 + SIGTERM);
  e2e::Shell("rm -f " + err);
}

}  // namespace
