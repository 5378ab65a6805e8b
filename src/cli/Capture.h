// Screenshots and recordings of the front panel, as files in the current
// directory: NAME-FRAME.png of a running entry (vzt-DATE-TIME.png of the text
// screen) and NAME-FRAME.gif from the frame a recording starts at.
//
// Every file is written under a temporary name beside its own and gets its
// name only when it is complete, so a PNG or GIF under such a name is always
// whole, however the program ends.  A file is never overwritten: the name
// is given without replacing (a taken one gets -2, -3, ... before the
// extension).  A recording is written as it goes; a failure removes it.
//
// The notes say "saved NAME", "recording NAME" and "cannot save NAME: why".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cli/Gif.h"
#include "host/FrontPanel.h"

namespace cli {

// A screenshot's bytes: mode 13h as an indexed PNG of 320 x 200 (the DAC
// through vga::DacTo8Bit), the text screen as an RGB PNG of its dots; with
// scale N > 0 both as the 4:3 picture shown, N times 640 x 480.
std::string ShotPng(const vga::Screen& s, int scale);

class FileCapture final : public host::Capture {
 public:
  // dir: where the files go; scale: --shot-scale (0: the machine's own
  // size); frames: which frames a recording keeps.
  explicit FileCapture(std::string dir = ".", int scale = 0, GifFrames frames = GifFrames::Playable)
      : dir_(std::move(dir)), scale_(scale), frames_(frames) {}
  ~FileCapture() override;

  bool Shot(const std::string& name, uint64_t frame, const vga::Screen& s, std::string& note) override;
  bool StartRecording(const std::string& name, uint64_t frame, std::string& note) override;
  bool RecordFrame(const vga::Screen& s, double fps, std::string& note) override;
  bool StopRecording(std::string& note) override;
  bool Recording() const override { return gif_ != nullptr; }

 private:
  void Abandon();

  std::string dir_;
  int scale_;
  GifFrames frames_;
  std::unique_ptr<GifRecorder> gif_;
  int fd_ = -1;
  std::string temp_;        // the recording until it is closed
  std::string recordStem_;  // NAME-FRAME of its file
  std::string recordName_;  // the name it will most likely get
};

}  // namespace cli
