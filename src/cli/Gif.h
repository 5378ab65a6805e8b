// Animated GIFs of mode 13h, exact: a GIF frame holds 8-bit indices and a
// colour table of up to 256 entries, which is what the machine shows, so
// every frame keeps its display memory byte for byte and its DAC (through
// vga::DacTo8Bit, as the PNGs and the window).  The first frame's palette is
// the file's; a frame whose palette differs from it carries its own table.
// Frames are whole pictures, compressed as they come and written at once,
// so a long recording never grows in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vga/Adapter.h"

namespace cli {

// The display time of successive frames at a rate, in the GIF's hundredths
// of a second: each delay is where the frame's end falls, rounded, less
// where the last one's fell, so that a run of frames keeps the rate exactly
// (70 a second: 1 and 2 in turn, 10 frames in 14 hundredths).  Beyond 100
// frames a second some frames get 0.  Kept for every frame of GifFrames::Every.
class GifDelays {
 public:
  // fps <= 0: every delay is 0.
  int Next(double fps);

 private:
  double elapsed_ = 0;  // hundredths of a second, before rounding
  int64_t shown_ = 0;   // hundredths given out so far
};

class GifWriter {
 public:
  // A GIF written to an open descriptor (which stays the caller's) or
  // collected in memory; false with error set when it cannot start.
  static std::unique_ptr<GifWriter> ToFd(int fd, std::string& error);
  static std::unique_ptr<GifWriter> ToMemory(std::string& out, std::string& error);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // One 320 x 200 frame shown for delay hundredths of a second.
  bool Add(const uint8_t* pixels, const vga::DacTable& dac, int delay, std::string& error);
  // Ends the file (the trailer); false with error set when that fails.
  bool Close(std::string& error);
  uint64_t Frames() const { return frames_; }

  struct Output;

 private:
  GifWriter();
  bool Start(std::string& error);
  std::string Reason(int gifError) const;

  std::unique_ptr<Output> out_;
  void* gif_ = nullptr;  // GifFileType
  vga::DacTable first_{};
  uint64_t frames_ = 0;
};

// Which of the machine's frames a recording keeps.
enum class GifFrames {
  // Browsers and most viewers show a delay under 2 hundredths as 10, so a
  // clip of 70 frames a second would play far too slowly there: a frame
  // that comes less than 2 hundredths after the last one kept is left out,
  // and the one kept shows until the next kept one starts.  What is kept is
  // the machine's own frames, each for the time it was shown.
  Playable,
  // Every frame, delays as GifDelays gives them: for studying frame by frame.
  Every,
};

// A recording of the machine's frames at the rate they were shown, as a GIF
// written to an open descriptor (which stays the caller's).  In Playable
// mode one frame is held back until the next kept one says how long it shows.
class GifRecorder {
 public:
  static std::unique_ptr<GifRecorder> ToFd(int fd, GifFrames which, std::string& error);

  // One frame, shown for 1/fps of a second (fps <= 0: no time at all).
  bool Add(const uint8_t* pixels, const vga::DacTable& dac, double fps, std::string& error);
  // Writes the frame held back and ends the file.
  bool Close(std::string& error);
  // The frames in the file so far, the one held back counted.
  uint64_t Frames() const { return writer_->Frames() + (held_ ? 1 : 0); }

 private:
  explicit GifRecorder(GifFrames which) : which_(which) {}
  bool WriteHeld(int64_t until, std::string& error);

  GifFrames which_;
  std::unique_ptr<GifWriter> writer_;
  GifDelays delays_;
  double clock_ = 0;       // hundredths of a second from the first frame to the next one's start
  bool held_ = false;      // Playable: a kept frame waits for its delay
  int64_t heldStart_ = 0;  // when it starts showing, in whole hundredths
  std::vector<uint8_t> heldPixels_;
  vga::DacTable heldDac_{};
};

}  // namespace cli
