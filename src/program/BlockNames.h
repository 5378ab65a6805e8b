// Names for the effect's heap blocks, from the source line that asked for
// each: the catalogue's own effects are read in the archive (the text the
// program was built from), a learner's source built alone or live in its
// file.
#pragma once

#include "host/Inspector.h"

namespace program {

// A namer that reads each source once and keeps its lines.
host::BlockNamer SourceBlockNamer();

}  // namespace program
