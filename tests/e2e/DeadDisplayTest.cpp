// A DISPLAY with no server behind it (a stale one in a reattached tmux, sudo
// without the X authority): the program must neither hang nor run on with
// nothing to see.  Every run here has a hard time limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "EndToEnd.h"

namespace {

// A display number no server listens on: no socket, no lock file.
std::string DeadDisplay() {
  for (int n = 39; n < 200; ++n) {
    const std::string number = std::to_string(n);
    if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0 &&
        access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0)
      return ":" + number;
  }
  return ":199";
}

// The environment of a user whose only display is the dead one.
std::string DeadEnv() { return "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + DeadDisplay() + " "; }

TEST(DeadDisplay, AWindowAskedForFailsAtOnceWithItsReason) {
  for (const std::string args : {"--window", "--window --run FIRE", "--run FIRE"}) {
    SCOPED_TRACE(args);
    int status = 0;
    // No terminal either (input from /dev/null): --run FIRE without a host
    // named has nowhere else to go.
    const std::string out =
        e2e::Shell(DeadEnv() + VZT_BINARY " " + args + " </dev/null 2>&1; echo EXIT=$?", 20, &status);
    EXPECT_NE(out.find("EXIT=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("no display server answers at DISPLAY=" + DeadDisplay()), std::string::npos) << out;
  }
}

class DeadDisplayTerminal : public e2e::TmuxTest {};

TEST_F(DeadDisplayTerminal, NoHostNamedFallsBackToTheTerminalAndSaysWhy) {
  const std::string script = dir_ + "/run.sh";
  e2e::Shell("cat > " + script + " <<'EOF'\n" + DeadEnv() + VZT_BINARY "\necho EXIT=$?\nsleep 600\nEOF");
  Tmux("-f /dev/null new-session -d -x 80 -y 25 \"exec sh " + script + "\"");
  ASSERT_TRUE(PaneHas("Внимание", 20)) << "the catalogue never showed in the terminal:\n" << Pane();
  Tmux("send-keys M-x");
  ASSERT_TRUE(PaneHas("EXIT=0", 20)) << Pane();
  const std::string pane = Pane();
  EXPECT_NE(pane.find("no display server answers at DISPLAY=" + DeadDisplay()), std::string::npos) << pane;
  EXPECT_NE(pane.find("running in the terminal"), std::string::npos) << pane;
}

}  // namespace
