// The source window of one catalogue entry.
#pragma once

#include "tv/Objects.h"

namespace shell {

// Shows the source of entry Index of a group list in a modal window and
// returns when the user closes it.  Without the archive it shows nothing.
void ShowSource(int Index, const tv::TCollection& List);

}  // namespace shell
