// A headless render's files: one frame as --raw and --png, or frames
// --from..--to as an animated GIF (--gif), with its progress on a terminal.
#pragma once

#include <string>

#include "cli/Options.h"
#include "host/Inspector.h"
#include "vga/Host.h"

namespace cli {

// Runs proc as o asks (o.Render set: --frame, or --gif with --from and
// --to) and writes the files.  label starts the progress line ("vzt:
// FIRE").  False with error set when a file cannot be written.
//
// A GIF's frames are compressed as they come straight into an unnamed file
// beside the target (util::OpenUnnamedBeside; where there can be none, a
// scratch file of the system's), which then takes the target's place as
// every output does (util::WriteFiles); "-" gets them as they come.  So a
// long range never grows in memory and needs its room on the disk once.
// --dump names the effect's blocks with namer (nullptr: by their order).
bool RenderToFiles(const Options& o, vga::EffectProc proc, const std::string& label, std::string& error,
                   const host::BlockNamer& namer = {});

}  // namespace cli
