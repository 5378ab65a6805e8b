// Reading a source text line by line from a stream, the way the source
// window collects it.
#pragma once

#include "tv/Objects.h"
#include "tv/Streams.h"

namespace shell {

// The next text line of Stream, at most 255 characters.  A CR ends the line
// and is not part of it; an LF is dropped wherever it stands (with CR LF
// ends it is the first byte of the next call); a tab becomes 8 spaces; a
// longer line is split after 254 characters, its rest coming with the next
// call.  Reading stops at Stream's GetSize, asked once per call.
tv::TString<255> ReadTextLine(tv::TStream& Stream);

}  // namespace shell
