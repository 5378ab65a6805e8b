// The catalogue's commands besides a render: the list, a run driven by a
// key script, the catalogue (or one entry) on a window or terminal, and
// live editing.
// Each writes its own messages ("vzt: ...") and returns the exit code.
#pragma once

#include "cli/Options.h"

namespace cli {

// --list: group, file name and description of every entry, on standard
// output.
int ListCatalog();

// --headless --keys KEYS [--screen FILE], with the units started.
int RunScripted(const Options& o);

// The catalogue, or --run NAME, in a window or the terminal, with the units
// started.
int RunInteractive(const Options& o);

// --live FILE: the learner's source, built and run again at every save, on
// the host the options choose (headless: for tests, as fast as it goes).
int RunLive(const Options& o);

}  // namespace cli
