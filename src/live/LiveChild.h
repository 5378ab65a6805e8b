// The learner's code runs in a process of its own: a crash in it (a write
// far outside its memory) ends that process, never the program, and a new
// build starts a fresh one with a fresh program state, as --render has it.
//
// The child is this program run again (--live-child), so nothing of the
// window or the terminal is inherited.  It loads the library, runs the entry
// on a host that stands in for the real one: every call the PC makes of its
// host (a frame end, Delay, the retrace, the time of day, a mode change)
// goes to the parent over a socket, with the picture in shared memory, and
// the parent answers it from the real host.  So pacing, the front panel and
// presenting stay where they are, and keys reach the effect as they would.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>

#include "vga/Host.h"
#include "vga/Screen.h"

namespace live {

enum class Call : uint32_t { FrameEnd = 1, Sleep, Retrace, Now, ModeChanged };

struct Request {
  Call What;
  uint32_t Arg;  // Sleep: milliseconds
};

struct Answer {
  uint32_t Quit = 0;      // end at once: a new build replaces this one, or the program ends
  uint32_t Retrace = 0;   // Retrace's answer
  vga::TimeOfDay Time{};  // Now's answer
  uint32_t Keys = 0;      // keystrokes for the child's queue
  std::array<uint16_t, 32> Key{};
};

// A running child, seen from the parent.
class Child {
 public:
  // Starts this program as a child that loads library and runs its entry;
  // the first `skip` frames run headless at once (to reach a frame again).
  static bool Start(const std::string& library, uint64_t skip, Child& child, std::string& error);
  ~Child();

  bool Running() const { return pid_ > 0; }
  int Fd() const { return sock_; }
  // The machine's picture as the child last gave it.
  vga::Screen& Screen() { return *screen_; }
  // Takes the child's next call; false when it has ended (its socket closed).
  bool Receive(Request& r);
  void Reply(const Answer& a);
  // Waits for the ended child; its exit status as waitpid gives it.
  int Reap();
  // Ends the child at once.
  void Kill();

 private:
  pid_t pid_ = -1;
  int sock_ = -1;
  vga::Screen* screen_ = nullptr;
};

// The child's exit codes beside 0 (the effect ended) and a run-time error's.
constexpr int CannotLoad = 125;  // the library or its entry point is not there
constexpr int NoEntry = 124;     // its start-up step registered no effect

// The child's main: argv after --live-child.
int ChildMain(int argc, char** argv);

}  // namespace live
