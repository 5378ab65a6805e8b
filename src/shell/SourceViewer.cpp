#include "shell/SourceViewer.h"

namespace shell {

// The archive is not part of the program yet, so there is never a source to
// show: exactly the missing-archive case, which opens no window.
void ShowSource(int, const tv::TCollection&) {}

}  // namespace shell
