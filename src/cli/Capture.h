// Screenshots and recordings of the front panel, as files in the current
// directory: NAME-FRAME.png of a running entry (vzt-DATE-TIME.png of the text
// screen) and NAME-FRAME.gif from the frame a recording starts at.
//
// A file is never overwritten: its name is taken with O_EXCL (a taken one
// gets -2, -3, ... before the extension), and the picture then replaces the
// empty file whole through util::WriteFileAtomically, or the name is given
// back.  A recording is written as it goes into its O_EXCL file, which a
// failure removes.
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
std::string ShotPng(const host::ScreenPicture& p, int scale);

class FileCapture final : public host::Capture {
 public:
  // dir: where the files go; scale: --shot-scale (0: the machine's own size).
  explicit FileCapture(std::string dir = ".", int scale = 0) : dir_(std::move(dir)), scale_(scale) {}
  ~FileCapture() override;

  bool Shot(const std::string& name, uint64_t frame, const host::ScreenPicture& p,
            std::string& note) override;
  bool StartRecording(const std::string& name, uint64_t frame, std::string& note) override;
  bool RecordFrame(const uint8_t* pixels, const vga::DacTable& dac, double fps,
                   std::string& note) override;
  bool StopRecording(std::string& note) override;
  bool Recording() const override { return gif_ != nullptr; }

 private:
  // Creates a new empty file named stem + ext (or stem-2 + ext, ...) in dir_
  // and returns its descriptor and name; -1 with error set when none can be.
  int Reserve(const std::string& stem, const std::string& ext, std::string& name, std::string& error);
  void Abandon();

  std::string dir_;
  int scale_;
  std::unique_ptr<GifWriter> gif_;
  int fd_ = -1;
  std::string recordName_;
  GifDelays delays_;
};

}  // namespace cli
