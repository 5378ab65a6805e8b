// Names for the effect's heap blocks, from the source line that asked for
// each (host::KindFromSource).
#pragma once

#include <functional>
#include <string>

#include "host/Inspector.h"

namespace program {

// A namer that reads each source through text(file) once and keeps its
// lines; an empty text names nothing.
host::BlockNamer BlockNamerReading(std::function<std::string(const std::string& file)> text);

// The source as the compiler was given it: a regular file of that name
// (a learner's source built alone names itself so).
host::BlockNamer FileBlockNamer();

}  // namespace program
