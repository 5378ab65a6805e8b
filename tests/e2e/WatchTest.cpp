// Watching an effect through the front panel, in a real X server (Xvfb,
// xdotool) and a real terminal (tmux): a pause holds the picture and the
// frame count, a step is one frame, screenshots and recordings are the
// frames --render takes, the speed keys change the measured rate, and no key
// of the panel (nor any key during a pause) ends the effect.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "EndToEnd.h"
#include "XWindow.h"
#include "cli/Decode.h"
#include "vga/Adapter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// What the overlay says: the frame, the measured rate and the pacing.
struct OverlayLine {
  bool Valid = false;
  uint64_t Frame = 0;
  double Fps = 0;
  std::string Pace;
  bool Paused = false;
};

OverlayLine ParseStatus(const std::string& text) {
  static const std::regex re("[A-Z0-9]+  frame ([0-9]+)  ([0-9.]+) fps  pace ([0-9a-z]+)(  PAUSED)?");
  std::smatch m;
  OverlayLine s;
  if (!std::regex_search(text, m, re)) return s;
  s.Valid = true;
  s.Frame = std::stoull(m[1]);
  s.Fps = std::stod(m[2]);
  s.Pace = m[3];
  s.Paused = m[4].matched;
  return s;
}

// Both kinds of watching share the files: a directory to run in, and the
// frames --render takes to compare with.
class Watch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(decode::HavePil()) << "Python's PIL is needed: scripts/setup --test installs python3-pil";
    dir_ = fs::temp_directory_path() / ("vzt-watch-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Display memory and the DAC of FIRE's frame n, as --render takes it.
  std::string Raw(uint64_t n) {
    const std::string raw = Path("ref.raw");
    e2e::Shell(std::string(VZT_BINARY) + " --render FIRE --frame " + std::to_string(n) + " --raw " + raw);
    return decode::ReadFile(raw);
  }
  // A screenshot file is the frame --render takes: the same indices, the
  // same colours.
  void ExpectShotIsFrame(const std::string& file, uint64_t n) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(e2e::WaitFor([&] { return fs::exists(Path(file)); }, e2e::kPatience)) << "no screenshot";
    const auto shot = decode::Frames(Path(file));
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(shot[0].Mode, "P");
    const std::string raw = Raw(n);
    ASSERT_EQ(raw.size(), 64768u);
    EXPECT_TRUE(shot[0].Indices == raw.substr(0, 64000)) << "the pixels are not frame " << n;
    EXPECT_TRUE(shot[0].Rgb == decode::RgbOfRaw(raw)) << "the colours are not frame " << n;
  }
  // A recording is consecutive frames from `from`, each the frame --render
  // takes: compared with --render's GIF of the same frames (itself checked
  // frame by frame against --raw by the command-line tests), one process
  // for them all, and at both ends with --raw directly.
  void ExpectRecordingIsFrames(const std::string& file, uint64_t from, uint64_t count) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(e2e::WaitFor([&] { return fs::exists(Path(file)); }, e2e::kPatience)) << "no recording";
    const auto got = decode::Frames(Path(file));
    ASSERT_EQ(got.size(), count);
    ASSERT_GE(count, 2u);
    const std::string ref = Path("ref.gif");
    e2e::Shell(std::string(VZT_BINARY) + " --render FIRE --from " + std::to_string(from) + " --to " +
               std::to_string(from + count - 1) + " --every-frame --gif " + ref);
    const auto want = decode::Frames(ref);
    ASSERT_EQ(want.size(), count) << "--render wrote no GIF of frames " << from << ".." << from + count - 1;
    for (uint64_t i = 0; i < count; ++i)
      ASSERT_TRUE(got[i].Rgb == want[i].Rgb) << "frame " << from + i << " is not --render's";
    EXPECT_TRUE(got.front().Rgb == decode::RgbOfRaw(Raw(from))) << "frame " << from << " is not --raw's";
    EXPECT_TRUE(got.back().Rgb == decode::RgbOfRaw(Raw(from + count - 1)))
        << "frame " << from + count - 1 << " is not --raw's";
  }

  fs::path dir_;
};

// --- In a window.

class WindowWatch : public Watch {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::Have("xdotool") && e2e::Have("xwd") && e2e::Have("convert"))
        << "xdotool, xwd and convert are needed: scripts/setup --test installs them";
    Watch::SetUp();
    std::string why;
    e2e::NoDisplay then;
    if (e2e::ProvideDisplay(lock_, why, then)) return;
    if (then == e2e::NoDisplay::Fail) FAIL() << why;
    GTEST_SKIP() << why;
  }
  void TearDown() override {
    child_.Kill();
    Watch::TearDown();
  }

  void Spawn(const std::vector<std::string>& args) { ASSERT_TRUE(child_.Spawn(args, dir_.string())); }
  int WaitChild(double seconds) { return child_.Wait(seconds); }
  void Key(const std::string& keys) { e2e::Shell("xdotool key --window " + window_ + " " + keys); }
  std::string Title() { return e2e::Shell("xdotool getwindowname " + window_); }
  // Waits for the title to say what ok() looks for; returns the last status.
  OverlayLine WaitStatus(const std::function<bool(const OverlayLine&)>& ok, double seconds = e2e::kPatience) {
    OverlayLine s;
    e2e::WaitFor([&] { return ok(s = ParseStatus(Title())); }, seconds);
    return s;
  }
  e2e::Image Shot() { return e2e::ParsePpm(e2e::Shell("xwd -silent -id " + window_ + " | convert xwd:- ppm:-")); }

  // An entry (FIRE unless named) in a 640 x 480 window, running, the
  // overlay on; its recordings keep every frame.
  void StartFire(const std::string& entry = "FIRE") {
    Spawn({VZT_BINARY, "--window", "--scale", "1", "--every-frame", "--run", entry});
    window_ = e2e::VisibleWindowOf(child_.Pid());
    ASSERT_FALSE(window_.empty()) << "no window appeared";
    // A key sent before the window has the focus can be lost in Xvfb: F12
    // again until the overlay is there, waiting longer each time, so that a
    // slow title is not taken for a lost key (a second F12 would hide it).
    for (double wait = 1; wait < e2e::kPatience && !ParseStatus(Title()).Valid; wait *= 2) {
      Key("F12");
      WaitStatus([](const OverlayLine& s) { return s.Valid; }, wait);
    }
    ASSERT_TRUE(ParseStatus(Title()).Valid) << "F12 showed no overlay: " << Title();
  }

  // Pauses the running effect: the paused frame's number, that frame's
  // --raw (display memory, then the DAC) and its DAC apart.
  void PauseAndRender(uint64_t& n, std::string& raw, vga::DacTable& dac) {
    Key("Pause");
    const OverlayLine paused = WaitStatus([](const OverlayLine& s) { return s.Paused; });
    ASSERT_TRUE(paused.Paused) << Title();
    n = paused.Frame;
    raw = Raw(n);
    ASSERT_EQ(raw.size(), 64768u);
    std::copy(raw.begin() + 64000, raw.end(), dac.begin());
  }

  // Alt-R, then the file the overlay names and the frame it starts at.
  void StartRecording(std::string& file, uint64_t& from) {
    Key("alt+r");
    std::smatch started;
    std::string title;
    ASSERT_TRUE(e2e::WaitFor(
        [&] {
          title = Title();
          return std::regex_search(title, started, std::regex("recording (FIRE-([0-9]+)\\.gif)"));
        },
        e2e::kPatience))
        << title;
    file = started[1];
    from = std::stoull(started[2]);
  }

  e2e::Child child_;
  std::string window_;
  std::unique_ptr<e2e::XLock> lock_;
};

TEST_F(WindowWatch, PauseHoldsTheFrameStepAdvancesOneScreenshotsAreTheRenderedFrames) {
  StartFire();
  uint64_t n = 0;
  std::string raw;
  vga::DacTable dac;
  ASSERT_NO_FATAL_FAILURE(PauseAndRender(n, raw, dac));

  // What the window shows is frame n: each picture row's middle, every
  // column (two window pixels each).  The title can be a refresh ahead of
  // the picture (the frame is presented at the next refresh), so the
  // window is looked at until it shows it.
  const auto wrongPixels = [&](const e2e::Image& img) {
    if (img.W != 640 || img.H != 480) return 64000;
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        wrong += img.At(2 * x + 1, (y * 480 + 240) / 200) != vga::DacRgb(dac, static_cast<uint8_t>(raw[320 * y + x]));
    return wrong;
  };
  e2e::Image before;
  ASSERT_TRUE(e2e::WaitFor([&] { return wrongPixels(before = Shot()) == 0; }, e2e::kPatience))
      << "the window does not show frame " << n << ": " << wrongPixels(before) << " pixels differ";
  // The picture and the count stand still for a second.
  sleep(1);
  const e2e::Image after = Shot();
  EXPECT_TRUE(before.Rgb == after.Rgb) << "the picture moved while paused";
  EXPECT_EQ(ParseStatus(Title()).Frame, n);

  Key("ctrl+F5");
  ExpectShotIsFrame("FIRE-" + std::to_string(n) + ".png", n);

  Key("period");
  const OverlayLine stepped = WaitStatus([&](const OverlayLine& s) { return s.Frame == n + 1 && s.Paused; });
  EXPECT_EQ(stepped.Frame, n + 1) << Title();
  EXPECT_TRUE(stepped.Paused);
  Key("alt+s");
  ExpectShotIsFrame("FIRE-" + std::to_string(n + 1) + ".png", n + 1);

  // Keys during a pause end nothing, and the count stays.
  Key("Escape a space Return");
  EXPECT_EQ(WaitChild(1), -1) << "a key during the pause ended the effect";
  EXPECT_EQ(ParseStatus(Title()).Frame, n + 1);

  Key("Pause");
  const OverlayLine running = WaitStatus([&](const OverlayLine& s) { return !s.Paused && s.Frame > n + 5; });
  EXPECT_GT(running.Frame, n + 5) << "the effect did not go on: " << Title();
  Key("Escape");
  EXPECT_EQ(WaitChild(e2e::kPatience), 0) << "Esc, no key of the panel, ends the effect";
}

TEST_F(WindowWatch, ARecordingIsConsecutiveRenderedFrames) {
  StartFire();
  // The X server takes Ctrl-Alt-F5 for itself (a switch to console 5, an
  // action of its keyboard map that no window sees): Alt-R, its other form.
  Key("alt+r");
  ASSERT_TRUE(e2e::WaitFor([&] { return Title().find("recording FIRE-") != std::string::npos; }, e2e::kPatience))
      << Title();
  sleep(2);
  Key("alt+r");
  std::smatch m;
  std::string title;
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        title = Title();
        return std::regex_search(title, m, std::regex("saved (FIRE-([0-9]+)\\.gif), ([0-9]+) frames"));
      },
      e2e::kPatience))
      << title;
  ExpectRecordingIsFrames(m[1], std::stoull(m[2]), std::stoull(m[3]));
  EXPECT_EQ(WaitChild(0.5), -1) << "a key of the panel ended the effect";

  // A recording that the effect's end stops is closed all the same.
  std::string file;
  uint64_t from = 0;
  ASSERT_NO_FATAL_FAILURE(StartRecording(file, from));
  usleep(500000);
  Key("Escape");
  ASSERT_EQ(WaitChild(e2e::kPatience), 0);
  ExpectRecordingIsFrames(file, from, decode::Frames(Path(file)).size());
}

// A hang-up ends the window as SIGTERM does: the recording is closed and
// named, whole, and nothing is left under a temporary name.
TEST_F(WindowWatch, AHangUpWhileRecordingLeavesTheRecordingWhole) {
  StartFire();
  std::string file;
  uint64_t from = 0;
  ASSERT_NO_FATAL_FAILURE(StartRecording(file, from));
  usleep(500000);
  kill(child_.Pid(), SIGHUP);
  EXPECT_EQ(WaitChild(e2e::kPatience), 128 + SIGHUP);
  ExpectRecordingIsFrames(file, from, decode::Frames(Path(file)).size());
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
}

TEST_F(WindowWatch, SpeedKeysChangeTheMeasuredRateAndNoPanelKeyReachesTheEffect) {
  StartFire();
  // Paces low enough for any machine to keep: 70 halved three times is 8
  // frames a second, doubled twice from there 35.  The rate is measured over
  // half a second, so the one shown lags a change of pace: wait for it.
  Key("ctrl+F11 ctrl+F11 ctrl+F11");
  const OverlayLine slow = WaitStatus([](const OverlayLine& s) { return s.Pace == "8" && s.Fps > 0 && s.Fps <= 12; });
  ASSERT_EQ(slow.Pace, "8") << Title();
  ASSERT_LE(slow.Fps, 12) << "held to 8 frames a second, it measured " << slow.Fps;
  Key("ctrl+F12 ctrl+F12");
  const OverlayLine fast = WaitStatus([&](const OverlayLine& s) { return s.Pace == "35" && s.Fps > 2 * slow.Fps; });
  ASSERT_EQ(fast.Pace, "35") << Title();
  EXPECT_GT(fast.Fps, 2 * slow.Fps) << "at pace 35 it measured " << fast.Fps << ", at 8 " << slow.Fps;
  // Every key of the panel once more (the overlay twice, a screenshot, a
  // recording started and stopped, pause twice): the effect runs on.
  Key("alt+minus alt+equal F12 alt+o ctrl+F5 alt+r alt+r Pause alt+p");
  EXPECT_EQ(WaitChild(1), -1) << "a key of the panel ended the effect";
  Key("Escape");
  EXPECT_EQ(WaitChild(e2e::kPatience), 0);
}

// The inspector on a paused frame: the probe reads the pixel under the
// pointer as --raw holds it, the palette page shows the frame's DAC, the
// heat field's page its bytes as --dump writes them; and none of its keys
// ends the effect.
TEST_F(WindowWatch, TheInspectorReadsThePausedFrameAndItsKeysEndNothing) {
  StartFire();
  uint64_t n = 0;
  std::string raw;
  vga::DacTable dac;
  ASSERT_NO_FATAL_FAILURE(PauseAndRender(n, raw, dac));

  // Window point (321, 457) of the 640 x 480 window is pixel (160, 190),
  // in the flames from the first frames on.
  Key("F9");
  e2e::Shell("xdotool mousemove --window " + window_ + " 321 457");
  std::smatch m;
  std::string title;
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        title = Title();
        return std::regex_search(title, m,
                                 std::regex("x 160 y 190  offset 60960  index ([0-9]+)  "
                                            "DAC ([0-9]+),([0-9]+),([0-9]+) = #([0-9A-F]{6})"));
      },
      e2e::kPatience))
      << title;
  const int index = static_cast<uint8_t>(raw[60960]);
  EXPECT_NE(index, 0) << "no flame under the probe";
  EXPECT_EQ(std::stoi(m[1]), index);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(std::stoi(m[2 + c]), raw[64000 + 3 * index + c]) << title;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(vga::DacRgb(dac, static_cast<uint8_t>(index))));
  EXPECT_EQ(m[5], hex);

  // The palette: 16 x 16 swatches of 20 x 12 on a 320 x 192 page, 2 x 2.5
  // window pixels each.  The read-out covers the first two rows of them.
  Key("F9");
  ASSERT_TRUE(e2e::WaitFor([&] { return Title().find(" - entry ") != std::string::npos; }, e2e::kPatience)) << Title();
  const auto wrongSwatches = [&](const e2e::Image& img) {
    if (img.W != 640 || img.H != 480) return 256;
    int wrong = 0;
    for (int e = 32; e < 256; ++e) {
      const int x = (e % 16) * 20 + 10, y = (e / 16) * 12 + 6;
      wrong += img.At(2 * x + 1, y * 5 / 2 + 1) != vga::DacRgb(dac, static_cast<uint8_t>(e));
    }
    return wrong;
  };
  e2e::Image palette;
  EXPECT_TRUE(e2e::WaitFor([&] { return wrongSwatches(palette = Shot()) == 0; }, e2e::kPatience))
      << wrongSwatches(palette) << " swatches are not the DAC of frame " << n;

  // The screen block, then FIRE's heat field: 65,000 bytes, 320 a row, in
  // grey, scaled from 320 x 204 to the window.  The read-out lies above the
  // rows looked at.
  Key("F9 F9");
  ASSERT_TRUE(e2e::WaitFor([&] { return Title().find("FireBuf") != std::string::npos; }, e2e::kPatience)) << Title();
  e2e::Shell(std::string(VZT_BINARY) + " --render FIRE --frame " + std::to_string(n) + " --dump " + Path("dump"));
  const std::string heat = decode::ReadFile(Path("dump/002-FireBuf.raw"));
  ASSERT_EQ(heat.size(), 65000u);
  const auto wrongHeat = [&](const e2e::Image& img) {
    if (img.W != 640 || img.H != 480) return 1;
    int wrong = 0;
    for (int py = 340; py < 480; py += 3)
      for (int px = 0; px < 640; px += 3) {
        if (std::abs(px - 321) <= 14 && std::abs(py - 457) <= 16) continue;  // the cross
        const std::size_t i = static_cast<std::size_t>(py * 204 / 480) * 320 + static_cast<std::size_t>(px / 2);
        if (i < heat.size()) wrong += img.At(px, py) != static_cast<uint8_t>(heat[i]) * 0x010101u;
      }
    return wrong;
  };
  e2e::Image block;
  EXPECT_TRUE(e2e::WaitFor([&] { return wrongHeat(block = Shot()) == 0; }, e2e::kPatience))
      << wrongHeat(block) << " pixels are not FireBuf at frame " << n;

  // Running again, every key of the inspector: the effect goes on.
  Key("Pause");
  WaitStatus([&](const OverlayLine& s) { return !s.Paused; });
  Key("alt+c alt+w ctrl+F9 shift+F9 F9 alt+i alt+i");
  EXPECT_EQ(WaitChild(1), -1) << "a key of the inspector ended the effect";
  const OverlayLine running = WaitStatus([&](const OverlayLine& s) { return !s.Paused && s.Frame > n + 5; });
  EXPECT_GT(running.Frame, n + 5) << Title();
  Key("Escape");
  EXPECT_EQ(WaitChild(e2e::kPatience), 0);
}

// RAIN waits for the retrace every frame, so its pace is the retrace's:
// above 70 the retrace must keep up with the pacing, or the speed keys do
// nothing to it.
TEST_F(WindowWatch, ARetracePacedEffectFollowsTheSpeedKeys) {
  StartFire("RAIN");
  Key("ctrl+F12");
  const OverlayLine fast = WaitStatus([](const OverlayLine& s) { return s.Pace == "140" && s.Fps > 100; });
  ASSERT_EQ(fast.Pace, "140") << Title();
  EXPECT_GT(fast.Fps, 100) << "at pace 140 the retrace-paced RAIN measured " << fast.Fps;
  Key("Escape");
  EXPECT_EQ(WaitChild(e2e::kPatience), 0);
}

TEST_F(WindowWatch, APauseShowsWithTheOverlayHiddenAndClosingTheWindowStillEndsIt) {
  StartFire();
  Key("F12");
  ASSERT_TRUE(e2e::WaitFor([&] { return !ParseStatus(Title()).Valid; }, e2e::kPatience)) << Title();
  Key("Pause");
  EXPECT_TRUE(
      e2e::WaitFor([&] { return Title().find("paused: Pause or Alt-P resumes") != std::string::npos; }, e2e::kPatience))
      << Title();
  // Closed as a window manager closes it: the program ends cleanly.
  ASSERT_TRUE(e2e::CloseWindow(window_));
  EXPECT_EQ(WaitChild(e2e::kPatience), 0) << "closing the window while paused did not end the program cleanly";
}

// --- In a terminal.

class TerminalWatch : public Watch {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::Have("tmux")) << "tmux is needed: scripts/setup --test installs it";
    Watch::SetUp();
    static int serial = 0;
    server_ = "vzt-watch-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  }
  void TearDown() override {
    Tmux("kill-server");
    Watch::TearDown();
  }
  std::string Tmux(const std::string& args) { return e2e::Shell("tmux -L " + server_ + " " + args); }
  std::string TopRows() {
    const std::string pane = Tmux("capture-pane -p -J");
    std::size_t second = pane.find('\n');
    if (second != std::string::npos) second = pane.find('\n', second + 1);
    return pane.substr(0, second);
  }
  OverlayLine WaitStatus(const std::function<bool(const OverlayLine&)>& ok, double seconds = e2e::kPatience) {
    OverlayLine s;
    e2e::WaitFor([&] { return ok(s = ParseStatus(TopRows())); }, seconds);
    return s;
  }
  bool Ended() { return fs::exists(Path("exit")); }
  // env: more variables for the program (a TERM whose mouse reports
  // ncurses reads as SGR).
  void Start(const std::string& env = "") {
    Tmux("-f /dev/null new-session -d -x 120 -y 40 \"cd " + dir_.string() + " && " + env +
         " COLORTERM=truecolor " VZT_BINARY " --terminal --every-frame --run FIRE; echo \\$? > exit; sleep 600\"");
    for (double wait = 1; wait < e2e::kPatience && !ParseStatus(TopRows()).Valid; wait *= 2) {
      Tmux("send-keys M-o");
      WaitStatus([](const OverlayLine& s) { return s.Valid; }, wait);
    }
    ASSERT_TRUE(ParseStatus(TopRows()).Valid) << "Alt-O showed no overlay:\n" << TopRows();
  }
  // FIRE paused: the frame it holds.
  uint64_t Pause() {
    Tmux("send-keys M-p");
    const OverlayLine paused = WaitStatus([](const OverlayLine& s) { return s.Paused; });
    EXPECT_TRUE(paused.Paused) << TopRows();
    return paused.Frame;
  }
  // A recording made while paused from the frame held, `steps` frames on,
  // one step at a time: 1 + steps frames of the machine, whatever the load.
  // Returns the recording's delays in hundredths (none when it failed).
  std::vector<int> RecordSteps(uint64_t from, int steps) {
    const std::string file = "FIRE-" + std::to_string(from) + ".gif";
    Tmux("send-keys M-r");
    if (!e2e::WaitFor([&] { return TopRows().find("recording " + file) != std::string::npos; }, e2e::kPatience)) {
      ADD_FAILURE() << "no recording " << file << " started:\n" << TopRows();
      return {};
    }
    for (int i = 1; i <= steps; ++i) {
      Tmux("send-keys .");
      if (WaitStatus([&](const OverlayLine& s) { return s.Paused && s.Frame == from + i; }).Frame != from + i) {
        ADD_FAILURE() << "step " << i << " did not show:\n" << TopRows();
        return {};
      }
    }
    Tmux("send-keys M-r");
    if (!e2e::WaitFor([&] { return TopRows().find("saved " + file) != std::string::npos; }, e2e::kPatience)) {
      ADD_FAILURE() << file << " was not saved:\n" << TopRows();
      return {};
    }
    std::vector<int> delays;
    for (const auto& f : decode::Frames(Path(file))) delays.push_back(f.Duration / 10);
    EXPECT_FALSE(delays.empty()) << file << " holds no frames";
    return delays;
  }
  // Resumes and ends FIRE with Esc.
  void End() {
    Tmux("send-keys M-p");
    WaitStatus([](const OverlayLine& s) { return s.Valid && !s.Paused; });
    Tmux("send-keys Escape");
    EXPECT_TRUE(e2e::WaitFor([&] { return Ended(); }, e2e::kPatience)) << TopRows();
  }
  std::string server_;
};

// The delays of a recording are the pace's: over the frames it spans, they
// add up to their time at the pace it was made at.  Eleven frames are 31
// hundredths at 35 a second (16 at the 70 it started at).
TEST_F(TerminalWatch, ARecordingKeepsThePaceItWasMadeAt) {
  Start();
  const uint64_t n = Pause();
  Tmux("send-keys M--");
  ASSERT_EQ(WaitStatus([](const OverlayLine& s) { return s.Pace == "35"; }).Pace, "35") << TopRows();
  const std::vector<int> delays = RecordSteps(n, 10);
  int total = 0;
  for (int d : delays) total += d;
  EXPECT_NEAR(total, 11 * 100 / 35.0, 2) << "11 frames at pace 35; " << testing::PrintToString(delays);
  End();
}

// A recording's delays start from its own first frame: the second one of
// a run has the first one's pattern, not the continuation of the first's
// rounding (eleven frames, not a whole period of the pattern at 70).
TEST_F(TerminalWatch, EachRecordingStartsItsOwnDelays) {
  Start();
  const uint64_t n = Pause();
  const std::vector<int> first = RecordSteps(n, 10);
  const std::vector<int> second = RecordSteps(n + 10, 10);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(second, first);
  End();
}

TEST_F(TerminalWatch, AltKeysPauseStepShootRecordAndSlowDown) {
  Start();
  Tmux("send-keys M-p");
  const OverlayLine paused = WaitStatus([](const OverlayLine& s) { return s.Paused; });
  ASSERT_TRUE(paused.Paused) << TopRows();
  const uint64_t n = paused.Frame;
  const std::string before = Tmux("capture-pane -p -e");
  sleep(1);
  const std::string after = Tmux("capture-pane -p -e");
  EXPECT_TRUE(after == before) << "the picture moved while paused; the top rows were\n"
                               << TopRows() << "\nand are\n"
                               << after.substr(0, after.find('\n'));

  Tmux("send-keys .");
  EXPECT_EQ(WaitStatus([&](const OverlayLine& s) { return s.Frame == n + 1 && s.Paused; }).Frame, n + 1) << TopRows();
  Tmux("send-keys M-s");
  ExpectShotIsFrame("FIRE-" + std::to_string(n + 1) + ".png", n + 1);
  Tmux("send-keys Escape a Space Enter");
  sleep(1);
  EXPECT_FALSE(Ended()) << "a key during the pause ended the effect";
  EXPECT_EQ(ParseStatus(TopRows()).Frame, n + 1);

  // Recording from the paused frame on, resumed, then stopped.
  Tmux("send-keys M-r");
  ASSERT_TRUE(e2e::WaitFor([&] { return TopRows().find("recording FIRE-") != std::string::npos; }, e2e::kPatience))
      << TopRows();
  Tmux("send-keys M-p");
  sleep(1);
  Tmux("send-keys M-r");
  std::smatch m;
  std::string top;
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        top = TopRows();
        return std::regex_search(top, m, std::regex("saved (FIRE-([0-9]+)\\.gif), ([0-9]+) frames"));
      },
      e2e::kPatience))
      << top;
  EXPECT_EQ(std::stoull(m[2]), n + 1) << "the recording starts at the frame on the screen";
  ExpectRecordingIsFrames(m[1], std::stoull(m[2]), std::stoull(m[3]));

  Tmux("send-keys M--");
  EXPECT_EQ(WaitStatus([](const OverlayLine& s) { return s.Pace == "35"; }).Pace, "35") << TopRows();
  Tmux("send-keys M-= M-=");
  EXPECT_EQ(WaitStatus([](const OverlayLine& s) { return s.Pace == "140"; }).Pace, "140") << TopRows();
  EXPECT_FALSE(Ended()) << "a key of the panel ended the effect";
  Tmux("send-keys Escape");
  ASSERT_TRUE(e2e::WaitFor([&] { return Ended(); }, e2e::kPatience));
  EXPECT_EQ(decode::ReadFile(Path("exit")), "0\n");
}

// In the terminal the probe reads the upper half of the cell under the
// mouse, in the overlay's top row.  In a 120 x 40 terminal the picture is
// 106 x 40 cells from column 7: the cell at column 60, row 38 (0-based) is
// pixel (161, 191).
TEST_F(TerminalWatch, TheProbeReadsTheCellUnderTheMouseAndItsKeysEndNothing) {
  ASSERT_NO_FATAL_FAILURE(Start("TERM=xterm-256color"));
  const uint64_t n = Pause();
  const std::string raw = Raw(n);
  ASSERT_EQ(raw.size(), 64768u);
  Tmux("send-keys M-i");
  Tmux("send-keys -l \"$(printf '\\033[<35;61;39M')\"");
  const int index = static_cast<uint8_t>(raw[320 * 191 + 161]);
  char want[96];
  vga::DacTable dac;
  std::copy(raw.begin() + 64000, raw.end(), dac.begin());
  std::snprintf(want, sizeof want, "x 161 y 191  offset 61281  index %d  DAC %d,%d,%d = #%06X", index,
                raw[64000 + 3 * index], raw[64000 + 3 * index + 1], raw[64000 + 3 * index + 2],
                static_cast<unsigned>(vga::DacRgb(dac, static_cast<uint8_t>(index))));
  EXPECT_TRUE(e2e::WaitFor([&] { return TopRows().find(want) != std::string::npos; }, e2e::kPatience))
      << "want " << want << ":\n"
      << TopRows();
  // The palette page names the entry under the mouse; every key of the
  // inspector, paused and running, ends nothing.
  Tmux("send-keys M-i");
  EXPECT_TRUE(e2e::WaitFor([&] { return TopRows().find(" entry ") != std::string::npos; }, e2e::kPatience))
      << TopRows();
  Tmux("send-keys M-i M-c M-w F9");
  End();
  EXPECT_EQ(decode::ReadFile(Path("exit")), "0\n");
}

}  // namespace
