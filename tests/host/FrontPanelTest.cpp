// The front panel as plain state: the pacing levels the speed keys walk,
// the measured rate, pause and step, and which keys of the window and the
// terminal are the panel's (and so never the program's).
#include <gtest/gtest.h>

#include <curses.h>

#include <functional>
#include <optional>
#include <vector>

#include "host/FrontPanel.h"
#include "vga/Keys.h"
#include "host/RealTimeHost.h"
#include "vga/Adapter.h"
#include "vga/Keyboard.h"
#include "host/sdl/WindowKeys.h"
#include "host/terminal/TerminalPanelKeys.h"

namespace {

using host::PanelKey;
constexpr host::Nanos Ms = 1000000;

TEST(FrontPanel, SpeedKeysHalveDownToOneAndDoubleUpToAsFastAsPossible) {
  struct Case {
    int Start;
    std::vector<int> Levels;
  };
  const Case cases[] = {
      {70, {1, 2, 4, 8, 17, 35, 70, 140, 280, 560, 0}},
      {0, {1, 2, 4, 8, 17, 35, 70, 140, 280, 560, 0}},  // unpaced starts at the top
      {1, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 0}},
      {1000, {1, 3, 7, 15, 31, 62, 125, 250, 500, 1000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Start);
    EXPECT_EQ(host::PacingLevels(c.Start), c.Levels);
    host::FrontPanel panel(c.Start);
    EXPECT_EQ(panel.Fps(), c.Start);
    while (panel.Slower()) {
    }
    EXPECT_EQ(panel.Fps(), 1);
    std::vector<int> walked{panel.Fps()};
    while (panel.Faster()) walked.push_back(panel.Fps());
    EXPECT_EQ(walked, c.Levels);
    EXPECT_FALSE(panel.Faster());
  }
}

TEST(FrontPanel, TheRateIsMeasuredOverHalfSecondsAndStartsAgainAfterAPause) {
  host::FrontPanel panel(70);
  panel.ResetFrames(0);
  for (int i = 1; i <= 35; ++i) panel.CountFrame(static_cast<host::Nanos>(i) * 1000 * Ms / 70);
  EXPECT_NEAR(panel.MeasuredFps(), 70.0, 0.01);
  EXPECT_EQ(panel.Frame(), 35u);
  // Frames stepped in a pause come at no time at all; a new measure after
  // it is what counts.
  panel.RestartMeasure(500 * Ms);
  for (int i = 1; i <= 10; ++i) panel.CountFrame(500 * Ms + static_cast<host::Nanos>(i) * 50 * Ms);
  EXPECT_NEAR(panel.MeasuredFps(), 20.0, 0.01);
  EXPECT_EQ(panel.Frame(), 45u);
  panel.ResetFrames(2000 * Ms);
  EXPECT_EQ(panel.Frame(), 0u);
}

TEST(FrontPanel, StepsOnlyWhilePausedAndOnlyOnce) {
  host::FrontPanel panel(70);
  panel.Step();
  EXPECT_FALSE(panel.TakeStep());
  panel.TogglePause();
  ASSERT_TRUE(panel.Paused());
  panel.Step();
  EXPECT_TRUE(panel.TakeStep());
  EXPECT_FALSE(panel.TakeStep());
  panel.Step();
  panel.TogglePause();  // resuming forgets a step not taken
  panel.TogglePause();
  EXPECT_FALSE(panel.TakeStep());
}

TEST(FrontPanel, StatusLineShowsEntryFrameRatePaceAndState) {
  host::FrontPanel panel(70);
  panel.ResetFrames(0);
  for (int i = 1; i <= 35; ++i) panel.CountFrame(static_cast<host::Nanos>(i) * 1000 * Ms / 70);
  EXPECT_EQ(panel.StatusLine("FIRE", false, false), "FIRE  frame 35  70.0 fps  pace 70");
  panel.TogglePause();
  while (panel.Faster()) {
  }
  // Until the next frame end the machine is not held yet: the frame shown
  // is not the one the pause will hold.
  EXPECT_EQ(panel.StatusLine("FIRE", false, false), "FIRE  frame 35  70.0 fps  pace max  pausing");
  EXPECT_EQ(panel.StatusLine("FIRE", true, true), "FIRE  frame 35  70.0 fps  pace max  PAUSED  REC");
  panel.SetNote("saved FIRE-35.png", 10 * Ms);
  EXPECT_EQ(panel.Note(9 * Ms), "saved FIRE-35.png");
  EXPECT_EQ(panel.Note(10 * Ms), "");
}

TEST(FrontPanelKeys, WindowKeysOfThePanel) {
  struct Case {
    SDL_Keycode Sym;
    uint16_t Mod;
    bool Paused;
    std::optional<PanelKey> Want;
  };
  const Case cases[] = {
      {SDLK_PAUSE, 0, false, PanelKey::Pause},
      {SDLK_p, KMOD_LALT, false, PanelKey::Pause},
      {SDLK_p, 0, false, std::nullopt},  // a plain p is the program's
      {SDLK_PERIOD, 0, true, PanelKey::Step},
      {SDLK_KP_PERIOD, 0, true, PanelKey::Step},
      {SDLK_PERIOD, 0, false, std::nullopt},  // running, '.' is a key like any other
      {SDLK_F11, KMOD_LCTRL, false, PanelKey::Slower},
      {SDLK_F12, KMOD_RCTRL, false, PanelKey::Faster},
      {SDLK_MINUS, KMOD_LALT, false, PanelKey::Slower},
      {SDLK_EQUALS, KMOD_LALT, false, PanelKey::Faster},
      {SDLK_F12, 0, false, PanelKey::Overlay},
      {SDLK_o, KMOD_LALT, true, PanelKey::Overlay},
      {SDLK_F12, KMOD_LSHIFT, false, std::nullopt},
      {SDLK_F11, 0, false, std::nullopt},  // fullscreen, the window's own
      {SDLK_F5, KMOD_LCTRL, false, PanelKey::Shot},
      {SDLK_s, KMOD_LALT, false, PanelKey::Shot},
      {SDLK_F5, KMOD_LCTRL | KMOD_LALT, false, PanelKey::Record},
      {SDLK_r, KMOD_LALT, false, PanelKey::Record},
      {SDLK_F5, 0, false, std::nullopt},
      {SDLK_F9, 0, false, PanelKey::Inspect},
      {SDLK_i, KMOD_LALT, true, PanelKey::Inspect},
      {SDLK_F9, KMOD_LCTRL, false, PanelKey::InspectColours},
      {SDLK_c, KMOD_LALT, false, PanelKey::InspectColours},
      {SDLK_F9, KMOD_LSHIFT, false, PanelKey::InspectWidth},
      {SDLK_w, KMOD_LALT, false, PanelKey::InspectWidth},
      {SDLK_F9, KMOD_LALT, false, std::nullopt},
      {SDLK_x, KMOD_LALT, false, std::nullopt},  // Alt-X stays the catalogue's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sym " << c.Sym << " mod " << c.Mod << " paused " << c.Paused);
    EXPECT_EQ(host::WindowPanelKey(c.Sym, c.Mod, c.Paused), c.Want);
  }
}

TEST(FrontPanelKeys, TerminalKeysOfThePanel) {
  struct Case {
    int Key;
    bool Function, Alt, Paused;
    std::optional<PanelKey> Want;
  };
  const Case cases[] = {
      {'p', false, true, false, PanelKey::Pause},
      {'P', false, true, false, PanelKey::Pause},
      {'p', false, false, false, std::nullopt},
      {'.', false, false, true, PanelKey::Step},
      {'.', false, false, false, std::nullopt},
      {KEY_F(35), true, false, false, PanelKey::Slower},  // Ctrl-F11 of xterm
      {KEY_F(36), true, false, false, PanelKey::Faster},
      {'-', false, true, false, PanelKey::Slower},
      {'=', false, true, false, PanelKey::Faster},
      {KEY_F(12), true, false, false, PanelKey::Overlay},
      {'o', false, true, false, PanelKey::Overlay},
      {KEY_F(29), true, false, false, PanelKey::Shot},   // Ctrl-F5
      {KEY_F(29), true, true, false, PanelKey::Record},  // Esc, Ctrl-F5: Ctrl-Alt-F5
      {'s', false, true, false, PanelKey::Shot},
      {'r', false, true, false, PanelKey::Record},
      {KEY_F(9), true, false, false, PanelKey::Inspect},
      {'i', false, true, false, PanelKey::Inspect},
      {KEY_F(33), true, false, false, PanelKey::InspectColours},  // Ctrl-F9
      {'c', false, true, false, PanelKey::InspectColours},
      {KEY_F(21), true, false, false, PanelKey::InspectWidth},  // Shift-F9
      {'w', false, true, false, PanelKey::InspectWidth},
      {KEY_F(11), true, false, false, std::nullopt},
      {KEY_F(12), true, true, false, std::nullopt},  // Alt-F12 is the program's
      {'x', false, true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.Key << " alt " << c.Alt << " paused " << c.Paused);
    EXPECT_EQ(host::TerminalPanelKey(c.Key, c.Function, c.Alt, c.Paused), c.Want);
  }
}

// A clock that moves only when told to: a wait lets its time pass at once.
class TestClock final : public host::Clock {
 public:
  host::Nanos Now() override { return t_; }
  void Pause(host::Nanos span) override { t_ += span; }

 private:
  host::Nanos t_ = 1000 * Ms;
};

// The real-time hosts' shared part with the panel, on a host whose waits run
// a script: each Block call while held is one step of it.
class ScriptedHost final : public host::RealTimeHost {
 public:
  explicit ScriptedHost(TestClock& clock, int fps = 70) : RealTimeHost(fps, {}, clock), clock_(clock) {}
  using RealTimeHost::Clock;
  using RealTimeHost::DeliverKey;
  using RealTimeHost::HostTime;
  using RealTimeHost::InspectorReadout;
  using RealTimeHost::OverlayNote;
  using RealTimeHost::OverlayStatus;
  using RealTimeHost::Panel;
  using RealTimeHost::SetProbePoint;
  using RealTimeHost::StoppedSince;
  using RealTimeHost::WaitInput;
  std::vector<std::function<void()>> Script;
  std::size_t Blocks = 0;  // waits while held
  std::vector<vga::Screen> Drawn;

 protected:
  bool Gather() override { return false; }
  // Only the waits of a held machine run the script; the others let their
  // time pass.
  bool Block(int ms) override {
    if (!Held()) {
      if (ms > 0) clock_.Pause(static_cast<host::Nanos>(ms) * Ms);
      return false;
    }
    // Past the script's end the machine resumes, so a fault cannot hang.
    if (Blocks < Script.size()) Script[Blocks]();
    else Panel(PanelKey::Pause);
    ++Blocks;
    return false;
  }
  void Draw(const vga::Screen& s) override { Drawn.push_back(s); }

 private:
  TestClock& clock_;
};

class HeldMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    vga::ResetKeyboard();
    vga::SetVideoMode(0x13);  // an entry starts: the frames count from here
  }
  void TearDown() override {
    vga::SetVideoMode(3);
    vga::ResetKeyboard();
  }
  TestClock clock_;
  ScriptedHost host_{clock_};
  vga::ScopedHost scope_{&host_};
};

TEST_F(HeldMachine, APauseStopsTheClockAndDropsKeys) {
  host_.Panel(PanelKey::Pause);
  bool delivered = true;
  host_.Script = {[&] {
    clock_.Pause(300 * Ms);
    delivered = host_.DeliverKey(0x1E61);
    host_.Panel(PanelKey::Pause);
  }};
  const host::Nanos before = host_.Clock();
  host_.FrameEnd();
  EXPECT_EQ(host_.Blocks, 1u);
  // The 300 ms held are not on the machine's clock.
  EXPECT_EQ(host_.Clock() - before, 0u) << "the clock ran on while held";
  EXPECT_FALSE(delivered);
  EXPECT_EQ(vga::KeysWaiting(), 0) << "a key pressed during the pause reached the program";
  EXPECT_TRUE(host_.DeliverKey(0x1E61));  // running again, a key is a key
  EXPECT_EQ(vga::KeysWaiting(), 1);
}

// A stop of the whole program (Ctrl-Z, then fg) is left off the machine's
// clock as a pause is; one during a pause is counted once, by the pause.
TEST_F(HeldMachine, AStopIsLeftOffTheClockOnce) {
  const auto stop = [&] {
    const host::Nanos from = host_.HostTime();
    clock_.Pause(300 * Ms);
    host_.StoppedSince(from);
  };
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "stopped while paused" : "stopped while running");
    const host::Nanos before = host_.Clock();
    if (paused) {
      host_.Panel(PanelKey::Pause);
      host_.Script = {[&] {
        stop();
        host_.Panel(PanelKey::Pause);
      }};
      host_.Blocks = 0;
      host_.FrameEnd();
    } else {
      stop();
    }
    const host::Nanos after = host_.Clock();
    ASSERT_GE(after, before) << "the clock went back: the stop was left off twice";
    EXPECT_EQ(after - before, 0u) << "the clock ran on while stopped";
  }
}

// The probe shows the frame as it was at its end: its key, pressed while
// a frame is under way, reads nothing until that frame ends, and a pixel
// the effect writes during the next frame shows only when that one ends.
TEST_F(HeldMachine, TheInspectorReadsTheMachineAtFrameEndsOnly) {
  host_.Panel(PanelKey::Inspect);
  host_.SetProbePoint(std::pair{10.5 / 320, 20.5 / 200});
  EXPECT_EQ(host_.InspectorReadout(), "inspector: at the next frame end");
  vga::VgaSeg()[6410] = 15;
  host_.FrameEnd();
  const std::string white = "x 10 y 20  offset 6410  index 15  DAC 63,63,63 = #FFFFFF";
  EXPECT_EQ(host_.InspectorReadout(), white);
  vga::VgaSeg()[6410] = 0;
  EXPECT_EQ(host_.InspectorReadout(), white);
  host_.FrameEnd();
  EXPECT_EQ(host_.InspectorReadout(), "x 10 y 20  offset 6410  index 0  DAC 0,0,0 = #000000");
  // The text screens have no inspector: its keys only say so.
  vga::SetVideoMode(3);
  EXPECT_EQ(host_.InspectorReadout(), "");
  EXPECT_TRUE(host_.Panel(PanelKey::Inspect));
  EXPECT_EQ(host_.OverlayNote(), "the inspector looks into a running effect");
}

TEST_F(HeldMachine, AStepLetsExactlyOneFrameEndPass) {
  host_.Panel(PanelKey::Pause);
  host_.Script = {[&] { host_.Panel(PanelKey::Step); }, [&] { host_.Panel(PanelKey::Step); }};
  host_.FrameEnd();  // frame 1: held, then stepped
  EXPECT_EQ(host_.Blocks, 1u);
  EXPECT_NE(host_.OverlayStatus().find("frame 1  "), std::string::npos) << host_.OverlayStatus();
  host_.FrameEnd();  // frame 2: held again, stepped
  EXPECT_EQ(host_.Blocks, 2u);
  host_.FrameEnd();  // frame 3: held, resumed by the end of the script
  EXPECT_EQ(host_.Blocks, 3u);
  EXPECT_NE(host_.OverlayStatus().find("frame 3  "), std::string::npos) << host_.OverlayStatus();
  host_.FrameEnd();  // running: no hold
  EXPECT_EQ(host_.Blocks, 3u);
  EXPECT_FALSE(host_.Panel(PanelKey::Step)) << "'.' while running is the program's key";
}

// Over a text screen pause, step and speed do nothing but say so: the
// catalogue is never held, '.' is an ordinary key, and the pace stays.
TEST_F(HeldMachine, OnATextScreenPauseStepAndSpeedLeaveTheMachineAlone) {
  host_.Panel(PanelKey::Pause);  // paused in the effect...
  vga::SetVideoMode(3);          // ...which ends: the pause goes with it
  host_.ModeChanged();
  const std::string before = host_.OverlayStatus();
  for (PanelKey k : {PanelKey::Pause, PanelKey::Slower, PanelKey::Faster}) {
    EXPECT_TRUE(host_.Panel(k)) << "the key went to the catalogue";
    EXPECT_EQ(host_.OverlayStatus(), before);
  }
  EXPECT_FALSE(host_.Panel(PanelKey::Step)) << "'.' is the catalogue's key";
  EXPECT_EQ(host_.OverlayNote(), "pause, step and speed act on a running effect");
  EXPECT_TRUE(host_.DeliverKey(vga::kbPgDn)) << "a key was held back";
  host_.WaitInput(0);
  EXPECT_EQ(host_.Blocks, 0u) << "the text screen was held";
  // The effect's speed is as before: at 70 a second the machine steps on
  // by the same pace, and a new effect starts unpaused.
  vga::SetVideoMode(0x13);
  host_.ModeChanged();
  host_.FrameEnd();
  EXPECT_EQ(host_.Blocks, 0u);
  EXPECT_NE(host_.OverlayStatus().find("pace 70"), std::string::npos) << host_.OverlayStatus();
}

// Unpaced, an effect ends many frames in one refresh of the display: one
// of them is drawn, the latest when the next refresh begins, and an
// unchanged picture is not drawn again.
TEST(RealTimePresents, AtMostOncePerRefreshAndOnlyWhenChanged) {
  vga::ResetKeyboard();
  TestClock clock;
  ScriptedHost host(clock, 0);
  const vga::ScopedHost scope(&host);
  vga::SetVideoMode(0x13);
  for (uint8_t v = 1; v <= 5; ++v) {
    vga::VgaSeg()[0] = v;
    host.FrameEnd();
  }
  ASSERT_EQ(host.Drawn.size(), 1u);
  EXPECT_TRUE(host.Drawn[0].Graphics());
  EXPECT_EQ(host.Drawn[0].Pixels[0], 1);
  clock.Pause(1000 * Ms / 70 + 1);  // the next refresh
  host.FrameEnd();
  ASSERT_EQ(host.Drawn.size(), 2u);
  EXPECT_EQ(host.Drawn[1].Pixels[0], 5);
  clock.Pause(1000 * Ms / 70 + 1);
  host.FrameEnd();
  EXPECT_EQ(host.Drawn.size(), 2u) << "an unchanged picture was drawn again";
  vga::SetVideoMode(3);
  vga::ResetKeyboard();
}

TEST_F(HeldMachine, AQuitEndsTheHold) {
  host_.Panel(PanelKey::Pause);
  host_.Script = {[] { vga::RequestQuit(); }};
  host_.FrameEnd();
  EXPECT_EQ(host_.Blocks, 1u);
  EXPECT_TRUE(vga::QuitRequested());
}

}  // namespace
