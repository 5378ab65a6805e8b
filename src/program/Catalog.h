// The catalogue as the command line sees it: entries by name, in a fresh
// program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/Render.h"

namespace program {

// The position of the catalogue entry with file name NAME (ASCII case
// ignored) in the current catalogue, or -1.
int FindEntry(std::string_view name);

// The file names of the catalogue, in catalogue order.
std::vector<std::string> CatalogNames();

// "no catalogue entry named 'NAME' (known: ...)".
std::string NoEntryMessage(std::string_view name);

// Starts a fresh program (RandSeed 0, module state as at start) and returns
// the procedure of the entry NAME; nullptr when NAME is not in the catalogue.
vga::EffectProc FreshEntry(std::string_view name);

// Renders the entry NAME in a fresh program (RandSeed 0, module state as at
// start); nothing when NAME is not in the catalogue.
std::optional<Frame> RenderEntry(std::string_view name, const RenderRequest& request);

}  // namespace program
