// The command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/Hosts.h"
#include "program/Render.h"
#include "vga/Host.h"

namespace cli {

using program::HostChoice;

// Exit codes of both mains: bad command-line input; a command line that was
// right with nowhere to run (no display for a window and no terminal, or the
// host asked for cannot be opened); and one whose output could not be
// written, which is no bad input either.
constexpr int ExitBadInput = 2;
constexpr int ExitNoHost = 1;
constexpr int ExitNotWritten = 1;

// The last frame a render can reach: the machine counts frames in 32 bits.
constexpr uint64_t MaxFrame = 0xFFFFFFFFu;

struct Options {
  bool Help = false;
  bool Version = false;
  bool List = false;
  HostChoice Host = HostChoice::Auto;

  std::optional<std::string> Render;  // --render NAME
  std::optional<uint64_t> Frame;      // --frame N
  std::optional<std::string> Raw;     // --raw FILE
  std::optional<std::string> Png;     // --png FILE
  std::optional<std::string> Gif;     // --gif FILE
  std::optional<std::string> Dump;    // --dump DIR: the frame, palette and blocks
  std::optional<uint64_t> From, To;   // --from A --to B: the frames of the GIF
  int Repeat = 1;                     // --repeat K
  vga::TimeOfDay Time;                // --time HH:MM:SS.hh

  std::optional<std::string> Run;     // --run NAME
  std::optional<int> Try;             // --try N: the entry's Try item N instead
  std::optional<std::string> Keys;    // --keys "KEYS"
  std::optional<std::string> Screen;  // --screen FILE

  std::optional<std::string> Live;  // --live FILE
  bool KeepFrame = false;           // --keep-frame
  // --save NAME [DIR], --save-all DIR: the sources as files, as F2 writes them.
  std::optional<std::string> Save;     // the entry's name
  std::optional<std::string> SaveAll;  // the directory
  std::string SaveDir = ".";           // --save's DIR
  bool Force = false;                  // --force: replace a file that holds other text

  int Fps = 70;               // --fps N (0: unpaced)
  int Scale = 0;              // --scale N (0: largest that fits)
  bool IntegerScale = false;  // --integer-scale
  int ShotScale = 0;          // --shot-scale N (0: the machine's own size)
  bool EveryFrame = false;    // --every-frame: GIFs keep every frame
};

// Whose command line: the catalogue's, or that of a program built alone
// from one entry's source, which has no option that names another entry
// (--render, --run, --list, --keys, --screen, --version) and renders its
// own when given --frame or --gif (Render is then set, and empty).
enum class Program { Catalogue, EffectAlone };

// Parses argv; on bad input returns nothing and sets error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error,
                                    Program program = Program::Catalogue);
// Parses HH:MM:SS.hh.
std::optional<vga::TimeOfDay> ParseTime(const std::string& text);

std::string UsageText();
// The help of a program built alone: its name, and its entry's file name and
// description (UTF-8).
std::string EffectUsageText(const std::string& program, const std::string& entry, const std::string& description);

// What the options ask of a window or terminal host.
program::HostOptions HostOptionsOf(const Options& o);
// What they ask of a headless render (Frame must be set).
program::RenderRequest RenderRequestOf(const Options& o);

}  // namespace cli
