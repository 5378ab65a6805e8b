// Live editing: a learner's saved effect, rebuilt and run again each time
// the file is saved, in the window or terminal the program runs in.
//
// The source (and a DEMOVGA beside it) are watched; a save starts a build
// in the background at once, and a save during a build starts it again.  A
// good build ends the running effect at its next call of the machine and
// starts the new one, from frame 1 with a fresh program state (or, asked,
// at the frame the old one had reached).  A failed build, a run-time error
// or a crash of the new code leaves a message over the picture until the
// next save; the last good code goes on running after a failed build.
#pragma once

#include <string>

namespace live {

struct LiveOptions {
  std::string Source;      // the effect's source file, as F2 saves it
  bool KeepFrame = false;  // a reload returns to the frame reached
  // Where the compiler's words held back while the terminal shows the
  // picture go at the end, for the caller to write once the screen is back
  // (nullptr: to standard error as live mode ends).
  std::string* Held = nullptr;
};

// Runs live mode on the current host until a key ends the effect or the
// program is asked to quit.  Returns the exit code; error says why live mode
// could not start (then the code is 1).
int RunLive(const LiveOptions& o, std::string& error);

}  // namespace live
