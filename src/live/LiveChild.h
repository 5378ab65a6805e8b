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
//
// Whatever the child writes on its standard error is its report: a run-time
// error's words, a crash report its fault handler writes, the learner's own
// prints.  It goes to the parent over a pipe (never into a terminal's
// picture); the parent shows its last line in the overlay and logs it all.
//
// The child and everything it starts are one process group of their own,
// ended together; the child also dies with the parent (a parent-death
// signal), taking its group with it.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>

#include "vga/Host.h"
#include "vga/Screen.h"

namespace live {

// Alive: the child runs frames headless to return to a frame, and is not stuck.
enum class Call : uint32_t { FrameEnd = 1, Sleep, Retrace, Now, ModeChanged, Alive };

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
  // The child's standard error, to poll for (-1 once it is closed).
  int ReportFd() const { return report_; }
  // Takes what the child wrote on its standard error (kept up to a limit,
  // the latest words) without waiting; Report() is all of it since Start.
  void ReadReport();
  const std::string& Report() const { return said_; }
  // The machine's picture as the child last gave it.
  vga::Screen& Screen() { return *screen_; }
  // Takes the child's next call; false when it has ended (its socket closed).
  bool Receive(Request& r);
  void Reply(const Answer& a);
  // True once the child has ended (its socket may outlive it in a process
  // it started); Reap then gives its status at once.
  bool Ended();
  // Waits for the ended child, ends its group; its exit status as waitpid
  // gives it.
  int Reap();
  // Ends the child and its process group at once.
  void Kill();

 private:
  pid_t pid_ = -1;
  int sock_ = -1;
  int report_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string said_;
  vga::Screen* screen_ = nullptr;
};

// The child's exit codes beside 0 (the effect ended) and a run-time error's.
constexpr int CannotLoad = 125;  // the library or its entry point is not there
constexpr int NoEntry = 124;     // its start-up step registered no effect

// The child's main: argv after --live-child.
int ChildMain(int argc, char** argv);

}  // namespace live
