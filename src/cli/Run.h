// A run on the window or terminal host, as both mains make it: the front
// panel's screenshots and recordings as files in the current directory, the
// entry's name in its overlay, and the way the run ended as an exit code.
#pragma once

#include <functional>
#include <string>

#include "cli/Options.h"
#include "host/Inspector.h"

namespace cli {

// Runs body on the host o asks for.  Returns body's exit code; 128 + N when
// signal N ended it (the terminal is back by then); ExitNoHost, with
// "program: why" on standard error, when no host could be opened (and
// neitherHint after it when none was named and there is neither a display
// nor a terminal).  namer names the effect's blocks in the inspector.
int RunOnHost(const Options& o, const std::function<std::string()>& entryName, const std::function<int()>& body,
              const std::string& program, const std::string& neitherHint, const host::BlockNamer& namer = {});

}  // namespace cli
