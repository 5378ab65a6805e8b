// Animated GIFs and screenshots: what an independent decoder reads from them
// is the machine's picture, frame for frame; bad ranges and files that cannot
// be written are refused whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iterator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "cli/Capture.h"
#include "cli/Decode.h"
#include "cli/Gif.h"
#include "cli/RunVzt.h"
#include "host/Picture.h"
#include "vga/Adapter.h"
#include "vga/Fonts.h"

namespace {

namespace fs = std::filesystem;
using clitest::Result;
using clitest::Vzt;

class Gif : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(decode::HavePil()) << "Python's PIL is needed: scripts/setup --test installs python3-pil";
    dir_ = fs::temp_directory_path() / ("vzt-gif-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    umount2(Path("disk").c_str(), MNT_DETACH);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The frame --render takes, as 8-bit RGB.
  std::string Rendered(const std::string& name, uint64_t frame) {
    const std::string raw = Path("frame.raw");
    const Result r = Vzt("--render " + name + " --frame " + std::to_string(frame) + " --raw " + raw);
    EXPECT_EQ(r.Code, 0) << r.Out;
    return decode::RgbOfRaw(decode::ReadFile(raw));
  }
  // A tiny file system that fills up; empty when none can be mounted.
  std::string FullDisk() {
    if (geteuid() != 0) return {};
    const std::string disk = Path("disk");
    fs::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=32k") != 0) return {};
    return disk;
  }
  fs::path dir_;
};

// With --every-frame, every frame of the range.
TEST_F(Gif, FramesFromAToBAreEachTheRenderedFrame) {
  struct Case {
    const char* Name;
    uint64_t From, To;
  };
  // The first frames, a run further on, a single frame.
  for (const Case& c : {Case{"FIRE", 1, 4}, Case{"TORE", 30, 34}, Case{"XCIR", 9, 9}}) {
    SCOPED_TRACE(c.Name);
    const std::string gif = Path(std::string(c.Name) + ".gif");
    const Result r = Vzt(std::string("--render ") + c.Name + " --gif " + gif + " --from " + std::to_string(c.From) +
                         " --to " + std::to_string(c.To) + " --every-frame");
    ASSERT_EQ(r.Code, 0) << r.Out;
    const auto frames = decode::Frames(gif);
    ASSERT_EQ(frames.size(), c.To - c.From + 1);
    for (uint64_t n = c.From; n <= c.To; ++n) {
      const decode::Picture& f = frames[n - c.From];
      ASSERT_EQ(f.W, 320);
      ASSERT_EQ(f.H, 200);
      EXPECT_TRUE(f.Rgb == Rendered(c.Name, n)) << "frame " << n << " differs from --render";
    }
  }
}

TEST_F(Gif, DelaysFollowTheFrameRateAndAddUpToIt) {
  const std::string gif = Path("f.gif");
  const Result r = Vzt("--render FIRE --gif " + gif + " --from 1 --to 35 --fps 35");
  ASSERT_EQ(r.Code, 0) << r.Out;
  const auto frames = decode::Frames(gif);
  ASSERT_EQ(frames.size(), 35u);
  int total = 0;
  for (const auto& f : frames) {
    EXPECT_TRUE(f.Duration == 20 || f.Duration == 30) << f.Duration;
    total += f.Duration;
  }
  EXPECT_EQ(total, 1000);  // 35 frames at 35 a second: one second
}

TEST(GifDelays, RoundedEndsKeepTheRate) {
  struct Case {
    double Fps;
    int Frames;
    int Total;  // hundredths of a second for all of them
    int First3[3];
  };
  const Case cases[] = {
      {70, 70, 100, {1, 2, 1}},                                  // 1.43 each: 1, 3, 4 rounded ends
      {70, 7, 10, {1, 2, 1}},       {35, 35, 100, {3, 3, 3}},    // 2.86: 3, 6, 9
      {1, 3, 300, {100, 100, 100}}, {140, 140, 100, {1, 0, 1}},  // 0.71: 1, 1, 2
      {0, 4, 0, {0, 0, 0}},                                      // as fast as possible: no delay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fps);
    cli::GifDelays d;
    std::vector<int> got;
    for (int i = 0; i < c.Frames; ++i) got.push_back(d.Next(c.Fps));
    EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0), c.Total);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], c.First3[i]);
  }
}

// A frame whose palette changed carries its own colour table; the decoder
// shows every frame in its own colours and indices.
// A recording that browsers play at speed: every delay at least 2
// hundredths, each frame kept one of the machine's, starting where it
// started on the machine (to the hundredth), and the clip as long as the
// run (to the last frame's rounding).  --every-frame keeps them all.
TEST_F(Gif, PlayableRecordingsKeepTheMachinesFramesAtTheirTimes) {
  struct Case {
    double Fps;
    int Frames;
    cli::GifFrames Which;
    int Kept;  // how many frames the file holds
  };
  const Case cases[] = {
      {70, 50, cli::GifFrames::Playable, 28},  // 1.43 hundredths: about every other frame
      {140, 50, cli::GifFrames::Playable, 18}, {950, 60, cli::GifFrames::Playable, 4},  // as fast as possible, measured
      {35, 20, cli::GifFrames::Playable, 20},                                           // 2.86: all of them
      {70, 50, cli::GifFrames::Every, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Fps) + (c.Which == cli::GifFrames::Every ? " every frame" : ""));
    // Frame k is all colour k, red k of 63.
    vga::DacTable dac{};
    for (int k = 0; k < 64; ++k) dac[3 * k] = static_cast<uint8_t>(k);
    const std::string path = Path("r.gif");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string error;
    auto gif = cli::GifRecorder::ToFd(fd, c.Which, error);
    ASSERT_TRUE(gif) << error;
    for (int k = 0; k < c.Frames; ++k) {
      const std::vector<uint8_t> pixels(64000, static_cast<uint8_t>(k));
      ASSERT_TRUE(gif->Add(pixels.data(), dac, c.Fps, error)) << error;
    }
    ASSERT_TRUE(gif->Close(error)) << error;
    EXPECT_EQ(gif->Frames(), static_cast<uint64_t>(c.Kept));
    close(fd);
    const auto frames = decode::Frames(path);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.Kept));
    int shownMs = 0, last = -1;
    for (const auto& f : frames) {
      int k = 0;
      while (k < 63 && vga::DacTo8Bit(static_cast<uint8_t>(k)) != static_cast<uint8_t>(f.Rgb[0])) ++k;
      EXPECT_GT(k, last) << "frames out of order";
      last = k;
      // Where frame k started on the machine, to the hundredth.
      EXPECT_EQ(shownMs, 10 * std::lround(k * 100.0 / c.Fps)) << "frame " << k;
      if (c.Which == cli::GifFrames::Playable) {
        EXPECT_GE(f.Duration, 20) << "frame " << k;
      }
      shownMs += f.Duration;
    }
    EXPECT_NEAR(shownMs, c.Frames * 1000.0 / c.Fps, 20);
  }
}

// --render --gif keeps the same frames: at 70 a second frames 1, 3, 5, 7
// of 1..8, each the frame --render takes.
TEST_F(Gif, APlayableRenderIsEveryOtherFrameAt70) {
  const std::string gif = Path("f.gif");
  const Result r = Vzt("--render FIRE --gif " + gif + " --from 1 --to 8");
  ASSERT_EQ(r.Code, 0) << r.Out;
  const auto frames = decode::Frames(gif);
  ASSERT_EQ(frames.size(), 4u);
  const int durations[] = {30, 30, 30, 20};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(frames[i].Duration, durations[i]) << "GIF frame " << i;
    EXPECT_TRUE(frames[i].Rgb == Rendered("FIRE", 1 + 2 * i)) << "GIF frame " << i << " is not frame " << 1 + 2 * i;
  }
}

TEST_F(Gif, AChangedPaletteTravelsWithItsFrame) {
  vga::DacTable grey{}, red{};
  for (int i = 0; i < 256; ++i) {
    grey[3 * i] = grey[3 * i + 1] = grey[3 * i + 2] = static_cast<uint8_t>(i / 4);
    red[3 * i] = static_cast<uint8_t>(63 - i / 4);
  }
  std::vector<uint8_t> pixels(64000);
  for (int k = 0; k < 64000; ++k) pixels[k] = static_cast<uint8_t>(k * 7 + k / 320);
  std::string bytes, error;
  auto w = cli::GifWriter::ToMemory(bytes, error);
  ASSERT_TRUE(w) << error;
  ASSERT_TRUE(w->Add(pixels.data(), grey, 2, error)) << error;
  ASSERT_TRUE(w->Add(pixels.data(), red, 2, error)) << error;
  ASSERT_TRUE(w->Add(pixels.data(), grey, 2, error)) << error;
  ASSERT_TRUE(w->Close(error)) << error;
  std::ofstream(Path("p.gif"), std::ios::binary) << bytes;
  const auto frames = decode::Frames(Path("p.gif"));
  ASSERT_EQ(frames.size(), 3u);
  const vga::DacTable* dacs[] = {&grey, &red, &grey};
  for (int f = 0; f < 3; ++f) {
    std::string raw(reinterpret_cast<const char*>(pixels.data()), 64000);
    raw.append(reinterpret_cast<const char*>(dacs[f]->data()), 768);
    EXPECT_TRUE(frames[f].Rgb == decode::RgbOfRaw(raw)) << "frame " << f;
  }
}

TEST_F(Gif, BadRangesAreRefusedWithExitCode2AndNoFile) {
  struct Case {
    std::string Args;
    std::string Says;
  };
  const std::string gif = " --gif " + Path("x.gif");
  const Case cases[] = {
      {"--render FIRE" + gif + " --from 5 --to 4", "after --to"},
      {"--render FIRE" + gif + " --from 0 --to 4", "--from"},
      {"--render FIRE" + gif + " --from 1 --to 4294967296", "--to"},
      {"--render FIRE" + gif + " --from x --to 4", "--from"},
      {"--render FIRE" + gif + " --from 3", "--to B"},
      {"--render FIRE" + gif + " --to 3", "--from A"},
      {"--render FIRE --from 1 --to 3", "--gif"},
      {"--render FIRE" + gif + " --frame 3 --from 1 --to 3", "not --frame"},
      {"--render FIRE" + gif + " --from 1 --to 3 --png " + Path("x.png"), "--png"},
      {"--render FIRE" + gif + " --from 1 --to 3 --fps 0", "--fps"},
      {gif + " --from 1 --to 3", "--render"},
      {"--render NOSUCH" + gif + " --from 1 --to 3", "DEMOVGA"},
      {"--shot-scale 0 --list", "--shot-scale"},
      {"--shot-scale 17 --list", "--shot-scale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    const Result r = Vzt(c.Args);
    EXPECT_EQ(r.Code, 2) << r.Out;
    EXPECT_NE(r.Out.find(c.Says), std::string::npos) << r.Out;
    EXPECT_FALSE(fs::exists(Path("x.gif")));
    EXPECT_FALSE(fs::exists(Path("x.png")));
  }
}

TEST_F(Gif, AFileThatCannotBeWrittenIsRefusedWhole) {
  // No such directory; a read-only file, which stays as it was.
  const Result missing = Vzt("--render FIRE --gif " + Path("none/x.gif") + " --from 1 --to 2");
  EXPECT_EQ(missing.Code, 1) << missing.Out;
  EXPECT_NE(missing.Out.find("x.gif"), std::string::npos) << missing.Out;
  std::ofstream(Path("ro.gif")) << "old";
  ASSERT_EQ(chmod(Path("ro.gif").c_str(), 0444), 0);
  const Result ro = Vzt("--render FIRE --gif " + Path("ro.gif") + " --from 1 --to 2");
  EXPECT_EQ(ro.Code, 1) << ro.Out;
  EXPECT_EQ(decode::ReadFile(Path("ro.gif")), "old");
  // A full device.
  const Result full = Vzt("--render FIRE --gif /dev/full --from 1 --to 2");
  EXPECT_EQ(full.Code, 1) << full.Out;
  EXPECT_NE(full.Out.find("No space left"), std::string::npos) << full.Out;
}

TEST_F(Gif, DashIsStandardOutput) {
  const Result r = clitest::Shell(std::string(VZT_BINARY) + " --render FIRE --gif - --from 2 --to 3 --every-frame > " +
                                  Path("out.gif"));
  ASSERT_EQ(r.Code, 0) << r.Out;
  const auto frames = decode::Frames(Path("out.gif"));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(frames[1].Rgb == Rendered("FIRE", 3));
}

TEST_F(Gif, AFullDiskLeavesNoPartialGif) {
  const std::string disk = FullDisk();
  if (disk.empty()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  // A hundred frames of fire are far more than 32 KB.
  const Result r = Vzt("--render FIRE --gif " + disk + "/f.gif --from 1 --to 100");
  EXPECT_EQ(r.Code, 1) << r.Out;
  EXPECT_NE(r.Out.find("No space left"), std::string::npos) << r.Out;
  EXPECT_TRUE(fs::is_empty(disk)) << "a partial or temporary file was left";
}

// The frames go straight into a file beside the target, never through the
// system's scratch directory: with a /tmp of 64 KB (a private mount, as
// root) a GIF of about a megabyte is written whole all the same.
TEST_F(Gif, AGifNeedsNoRoomInTmp) {
  if (geteuid() != 0) GTEST_SKIP() << "a private /tmp needs root";
  // The GIF's folder, and the program, where the small /tmp cannot hide
  // them: the tree itself may lie under /tmp.
  const fs::path home =
      fs::canonical(fs::current_path()).string().rfind("/tmp", 0) == 0 ? fs::path("/dev/shm") : fs::current_path();
  const fs::path beside = home / ("vzt-gif-beside-" + std::to_string(getpid()));
  fs::remove_all(beside);
  fs::create_directories(beside);
  struct Gone {
    fs::path Dir;
    ~Gone() { fs::remove_all(Dir); }
  } gone{beside};
  const fs::path program = beside / "vzt";
  fs::copy_file(VZT_BINARY, program);
  const std::string gif = (beside / "f.gif").string();
  const Result r = clitest::Shell("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /tmp && " + program.string() +
                                  " --render FIRE --gif " + gif + " --from 1 --to 60 --every-frame' 2>&1");
  if (r.Out.find("unshare") != std::string::npos || r.Out.find("mount") != std::string::npos)
    GTEST_SKIP() << "no private mount here: " << r.Out;
  EXPECT_EQ(r.Code, 0) << r.Out;
  ASSERT_TRUE(fs::exists(gif)) << r.Out;
  EXPECT_GT(fs::file_size(gif), 64u * 1024);
  EXPECT_EQ(decode::Frames(gif).size(), 60u);
  EXPECT_EQ(std::distance(fs::directory_iterator(beside), fs::directory_iterator{}), 2)
      << "a temporary file was left beside the GIF";
}

// --- Screenshots and recordings of the front panel.

// A mode 13h picture of a known frame, through the capture.
struct Screen {
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(64000);
  vga::DacTable Dac{};
  Screen() {
    for (int k = 0; k < 64000; ++k) Pixels[k] = static_cast<uint8_t>((k % 320) ^ (k / 320));
    for (int i = 0; i < 768; ++i) Dac[i] = static_cast<uint8_t>((i * 5) % 64);
  }
  vga::Screen Picture() const {
    vga::Screen p;
    p.Mode = vga::GraphicsMode;
    std::copy(Pixels.begin(), Pixels.end(), p.Pixels.begin());
    p.Dac = Dac;
    return p;
  }
};

TEST_F(Gif, AScreenshotIsTheIndexedPictureAndNeverOverwrites) {
  const Screen s;
  cli::FileCapture capture(dir_.string());
  std::ofstream(Path("FIRE-5.png")) << "keep";
  std::string note;
  ASSERT_TRUE(capture.Shot("FIRE", 5, s.Picture(), note)) << note;
  EXPECT_EQ(note, "saved FIRE-5-2.png");
  EXPECT_EQ(decode::ReadFile(Path("FIRE-5.png")), "keep");
  ASSERT_TRUE(capture.Shot("FIRE", 5, s.Picture(), note)) << note;
  EXPECT_EQ(note, "saved FIRE-5-3.png");
  const auto frames = decode::Frames(Path("FIRE-5-2.png"));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Mode, "P");
  EXPECT_TRUE(frames[0].Indices == std::string(s.Pixels.begin(), s.Pixels.end()));
  std::string palette;
  for (uint8_t v : s.Dac) palette += static_cast<char>(vga::DacTo8Bit(v));
  EXPECT_TRUE(frames[0].Palette == palette);
}

TEST_F(Gif, AScaledScreenshotIsThePictureTheWindowShows) {
  const Screen s;
  cli::FileCapture capture(dir_.string(), 2);
  std::string note;
  ASSERT_TRUE(capture.Shot("X", 1, s.Picture(), note)) << note;
  const auto frames = decode::Frames(Path("X-1.png"));
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].W, 1280);
  ASSERT_EQ(frames[0].H, 960);
  // What the window draws at the same size, nearest neighbour.
  std::vector<uint32_t> picture(64000), shown(1280 * 960);
  host::DrawVgaPicture(picture.data(), s.Pixels.data(), s.Dac);
  host::ScaleNearest(picture.data(), 320, 200, shown.data(), 1280, {0, 0, 1280, 960});
  for (std::size_t i = 0; i < shown.size(); i += 997) {
    const auto* p = reinterpret_cast<const uint8_t*>(frames[0].Rgb.data()) + 3 * i;
    ASSERT_EQ(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2], shown[i] & 0xFFFFFF) << "pixel " << i;
  }
}

TEST_F(Gif, ATextScreenshotIsTheScreenDrawnFromTheFont) {
  vga::ResetAdapter();
  vga::SetVideoMode(3);
  vga::TextScreen()[0] = {'A', 0x1E};
  std::vector<uint32_t> rgb(host::TextPixW * host::TextPixH);
  host::DrawTextScreen(rgb.data(), vga::TextScreen(), vga::Dac(), vga::TextFont(), vga::Cursor(), {});
  vga::Screen p;
  vga::TakeScreen(p);
  cli::FileCapture capture(dir_.string());
  std::string note;
  ASSERT_TRUE(capture.Shot("", 0, p, note)) << note;
  ASSERT_EQ(note.rfind("saved vzt-", 0), 0u) << note;
  const auto frames = decode::Frames(Path(note.substr(6)));
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].W, 720);
  ASSERT_EQ(frames[0].H, 400);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const auto* q = reinterpret_cast<const uint8_t*>(frames[0].Rgb.data()) + 3 * i;
    ASSERT_EQ(uint32_t{q[0]} << 16 | uint32_t{q[1]} << 8 | q[2], rgb[i] & 0xFFFFFF) << "pixel " << i;
  }
}

// Both say the same thing the same way: the file's name as it would be,
// and why.
TEST_F(Gif, AShotOrRecordingThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  const Screen s;
  cli::FileCapture capture(Path("none"));
  std::string note;
  EXPECT_FALSE(capture.Shot("FIRE", 5, s.Picture(), note));
  EXPECT_EQ(note, std::string("cannot save FIRE-5.png: ") + std::strerror(ENOENT));
  EXPECT_FALSE(capture.StartRecording("FIRE", 5, note));
  EXPECT_EQ(note, std::string("cannot save FIRE-5.gif: ") + std::strerror(ENOENT));
  EXPECT_FALSE(capture.Recording());
}

// A recording is written under a temporary name beside its own and named
// when it is closed: a GIF under its name is always whole, also when the
// program is killed meanwhile; a name taken meanwhile is not replaced.
TEST_F(Gif, ARecordingGetsItsNameOnlyWhenWhole) {
  const Screen s;
  auto gifs = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  {
    cli::FileCapture capture(dir_.string());
    std::string note;
    ASSERT_TRUE(capture.StartRecording("FIRE", 7, note)) << note;
    ASSERT_TRUE(capture.RecordFrame(s.Picture(), 35, note)) << note;
    EXPECT_TRUE(gifs().empty()) << "the recording has its name before it is whole";
    std::ofstream(Path("FIRE-7.gif")) << "taken meanwhile";
    ASSERT_TRUE(capture.RecordFrame(s.Picture(), 35, note)) << note;
    ASSERT_TRUE(capture.StopRecording(note)) << note;
    EXPECT_EQ(note, "saved FIRE-7-2.gif, 2 frames");
  }
  EXPECT_EQ(decode::ReadFile(Path("FIRE-7.gif")), "taken meanwhile");
  EXPECT_EQ(decode::Frames(Path("FIRE-7-2.gif")).size(), 2u);
  EXPECT_EQ(gifs(), (std::vector<std::string>{"FIRE-7-2.gif", "FIRE-7.gif"}));
  std::size_t all = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++all;
  EXPECT_EQ(all, 2u) << "a temporary file was left";

  // Killed while recording: no GIF of that name at all.
  const pid_t child = fork();
  if (child == 0) {
    cli::FileCapture capture(dir_.string());
    std::string note;
    capture.StartRecording("TORE", 1, note);
    for (int f = 0; f < 5; ++f) capture.RecordFrame(s.Picture(), 35, note);
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(gifs(), (std::vector<std::string>{"FIRE-7-2.gif", "FIRE-7.gif"}));
}

TEST_F(Gif, ARecordingIsClosedProperlyAndAFullDiskRemovesIt) {
  const Screen s;
  {
    cli::FileCapture capture(dir_.string(), 0, cli::GifFrames::Every);
    std::string note;
    ASSERT_TRUE(capture.StartRecording("FIRE", 7, note)) << note;
    EXPECT_EQ(note, "recording FIRE-7.gif");
    for (int f = 0; f < 3; ++f) ASSERT_TRUE(capture.RecordFrame(s.Picture(), 70, note)) << note;
    // The capture goes away still recording (the program ends): the file
    // is finished all the same.
  }
  const auto frames = decode::Frames(Path("FIRE-7.gif"));
  ASSERT_EQ(frames.size(), 3u);
  std::string raw(s.Pixels.begin(), s.Pixels.end());
  raw.append(reinterpret_cast<const char*>(s.Dac.data()), 768);
  EXPECT_TRUE(frames[2].Rgb == decode::RgbOfRaw(raw));

  const std::string disk = FullDisk();
  if (disk.empty()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  cli::FileCapture capture(disk);
  std::string note;
  ASSERT_TRUE(capture.StartRecording("FIRE", 1, note)) << note;
  vga::Screen noise = s.Picture();
  uint32_t x = 1;
  bool failed = false;
  for (int f = 0; f < 50 && !failed; ++f) {
    for (auto& p : noise.Pixels) p = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    failed = !capture.RecordFrame(noise, 70, note);
  }
  ASSERT_TRUE(failed) << "32 KB took fifty frames of noise";
  EXPECT_NE(note.find("No space left"), std::string::npos) << note;
  EXPECT_FALSE(capture.Recording());
  EXPECT_TRUE(fs::is_empty(disk)) << "the partial recording was left";
}

}  // namespace
