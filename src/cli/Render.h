// Rendering one frame of a catalogue entry on the headless host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Output.h"
#include "vga/Host.h"

namespace cli {

struct RenderRequest {
  std::string Name;       // catalogue file name, case ignored
  uint64_t Frame = 1;     // the KeyPressed call that ends the run
  int Repeat = 1;         // runs in the same program; the last one is taken
  vga::TimeOfDay Time;    // what Randomize reads
};

// Runs the entry in a fresh program (RandSeed 0, module state as at start)
// on the headless host.  Each run ends at its Frame-th KeyPressed call with a
// Space key; the frame is taken at that call, before the effect reads the key.
// Returns nothing when Name is not in the catalogue.
std::optional<Frame> RenderFrame(const RenderRequest& request);

// The position of the catalogue entry with file name NAME (case ignored) in
// the current catalogue, or -1.
int FindEntry(std::string_view name);

// The file names of the catalogue, in catalogue order (a fresh program).
std::vector<std::string> CatalogNames();

}  // namespace cli
