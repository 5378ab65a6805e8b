// The catalogue as the command line sees it: entries by name, in a fresh
// program.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/Inspector.h"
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

// Starts a fresh program and returns the procedure of the variant of entry
// NAME's Try item n; nullptr, with why, when there is none ("FIRE has
// no Try item 5 (it has 1 to 3)").
vga::EffectProc FreshTry(std::string_view name, int n, std::string& why);

// Renders the entry NAME in a fresh program (RandSeed 0, module state as at
// start); nothing when NAME is not in the catalogue.
std::optional<vga::Screen> RenderEntry(std::string_view name, const RenderRequest& request);

// Names the blocks of the catalogue's effects from the archive's text of
// their sources (NAME.cpp is entry NAME), the text the program was built
// from; a source that is no entry is read as its file.
host::BlockNamer CatalogBlockNamer();

// vzt --save NAME [DIR] and --save-all DIR: writes the source of entry NAME
// (every entry when NAME is empty) into DIR as the source window's F2 does,
// asking nothing: a file of that name that holds other text is replaced
// only with force.  DIR is made when it is missing (its parent must be
// there).  Says on err what went wrong; returns the exit code: 0, 2 for an
// unknown name or a DIR that is no directory, 1 when a source could not be
// written (the others are still written).
int SaveSources(std::string_view name, const std::string& dir, bool force, std::ostream& err);

}  // namespace program
