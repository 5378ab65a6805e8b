// The terminal host in a real terminal (tmux): what the pane shows, keys sent
// with send-keys, and the terminal as it is left after every way out.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <optional>
#include <vector>
#include <string>

#include "EndToEnd.h"
#include "support/BiosColours.h"
#include "host/terminal/TerminalScreen.h"
#include "vga/Adapter.h"

namespace {

class TerminalEndToEnd : public e2e::TmuxTest {
 protected:
  // Starts vzt with args in a cols x rows pane.  The pane's shell records
  // the terminal's modes before and after and vzt's exit code, then lingers
  // so the pane can still be read.
  // env is how the pane's environment differs for vzt.
  void Start(const std::string& args, int cols = 100, int rows = 30, const std::string& env = "COLORTERM=truecolor") {
    const std::string script = dir_ + "/run.sh";
    e2e::Shell("cat > " + script +
               " <<EOF\n"
               "stty -g > " +
               dir_ +
               "/before\n"
               "echo \\$\\$ > " +
               dir_ +
               "/pid\n"
               "env " +
               env + " " VZT_BINARY " --terminal " + args +
               "\n"
               "echo EXIT=\\$? > " +
               dir_ +
               "/exit\n"
               "stty -g > " +
               dir_ +
               "/after\n"
               "echo vzt-ended\n"
               "sleep 600\n"
               "EOF");
    Tmux("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
         " \"exec sh -c 'exec sh " + script + "'\"");
  }
  std::string File(const std::string& name) { return e2e::Shell("cat " + dir_ + "/" + name + " 2>/dev/null"); }
  bool Ended(double seconds = e2e::kPatience) {
    return e2e::WaitFor([&] { return !File("exit").empty(); }, seconds);
  }
  // After vzt: its exit code, the alternate screen left, the modes as before.
  // (A shell reports a process ended by signal N as 128 + N.)
  void ExpectRestored(int exitCode = 0, int orExitCode = 0) {
    const std::string exit = File("exit");
    EXPECT_TRUE(exit == "EXIT=" + std::to_string(exitCode) + "\n" ||
                exit == "EXIT=" + std::to_string(orExitCode) + "\n")
        << exit;
    EXPECT_EQ(Tmux("display -p '#{alternate_on}'"), "0\n");
    EXPECT_FALSE(File("before").empty());
    EXPECT_EQ(File("after"), File("before")) << "the terminal's modes were not restored";
    EXPECT_TRUE(PaneHas("vzt-ended"));
    EXPECT_EQ(Tmux("display -p '#{cursor_flag}'"), "1\n") << "the cursor stayed hidden";
  }
  // From the notice to FIRE's source window: the first group, its second
  // entry, "Показать описание".
  void OpenFireSource() {
    ASSERT_TRUE(PaneHas("Внимание")) << Pane();
    Tmux("send-keys Enter");
    ASSERT_TRUE(PaneHas("Таблички перехода")) << Pane();
    Tmux("send-keys Enter");
    ASSERT_TRUE(PaneHas("Список эффектов")) << Pane();
    Tmux("send-keys Down Tab Tab Enter");
  }
  // The vzt process: the one child of the pane's script.
  pid_t VztPid() {
    std::string sh = File("pid");
    if (!sh.empty() && sh.back() == '\n') sh.pop_back();
    if (sh.empty()) return 0;
    return static_cast<pid_t>(std::atol(e2e::Shell("cat /proc/" + sh + "/task/*/children").c_str()));
  }
};

// Row r (from 0) of a captured pane, or nothing where it has fewer.
std::string RowOf(const std::string& pane, int r) {
  std::size_t at = 0;
  for (int i = 0; i < r && at != std::string::npos; ++i) {
    at = pane.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? std::string() : pane.substr(at, pane.find('\n', at) - at);
}

TEST_F(TerminalEndToEnd, CatalogueShowsCyrillicAndBoxesKeysWorkAltXLeavesCleanly) {
  Start("");
  ASSERT_TRUE(PaneHas("Внимание")) << Pane();
  const std::string notice = Pane();
  EXPECT_NE(notice.find("╔"), std::string::npos);
  EXPECT_NE(notice.find("═"), std::string::npos);
  EXPECT_NE(notice.find("░"), std::string::npos);
  EXPECT_NE(notice.find("Добро пожаловать!"), std::string::npos);
  EXPECT_NE(notice.find("Alt-X Выход"), std::string::npos);
  Tmux("send-keys Enter");  // the notice's default button
  ASSERT_TRUE(PaneHas("Таблички перехода")) << Pane();
  EXPECT_NE(Pane().find("┌"), std::string::npos);
  Tmux("send-keys Down Down Down KPEnter");  // the fourth group, by the keypad's Enter
  ASSERT_TRUE(PaneHas("Интерференция плазменных карт")) << Pane();
  Tmux("send-keys Escape");
  ASSERT_TRUE(e2e::WaitFor([&] { return Pane().find("Интерференция") == std::string::npos; }, e2e::kPatience));
  Tmux("send-keys M-x");
  ASSERT_TRUE(Ended()) << Pane();
  ExpectRestored();
}

// The SGR colours of each cell of a captured line: tmux writes them back as
// it holds them, 38;2;R;G;B and 48;2;R;G;B for truecolour.
std::map<int, std::pair<uint32_t, uint32_t>> CellColours(const std::string& line) {
  std::map<int, std::pair<uint32_t, uint32_t>> cells;
  uint32_t fg = 0, bg = 0;
  int col = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const std::size_t end = line.find('m', i);
      if (end == std::string::npos) break;
      std::vector<int> p;
      std::string num;
      for (std::size_t k = i + 2; k <= end; ++k) {
        if (line[k] == ';' || line[k] == 'm') {
          p.push_back(num.empty() ? 0 : std::stoi(num));
          num.clear();
        } else {
          num += line[k];
        }
      }
      for (std::size_t k = 0; k < p.size(); ++k) {
        if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() + 0 && p[k + 1] == 2) {
          const uint32_t rgb = static_cast<uint32_t>(p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4]);
          (p[k] == 38 ? fg : bg) = rgb;
          k += 4;
        } else if (p[k] == 0) {
          fg = bg = 0;
        }
      }
      i = end + 1;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(line[i]);
    i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    cells[col++] = {fg, bg};
  }
  return cells;
}

TEST_F(TerminalEndToEnd, DemoBarsInHalfBlocksThenEscEnds) {
  Start("--run DEMOVGA");
  ASSERT_TRUE(PaneHas("▀")) << Pane();
  // 100 x 30: the picture is 80 x 30 cells from column 10 over 60 pixel
  // rows; half cell k shows the mean colour of pixel rows k * 200 / 60 up to
  // (k + 1) * 200 / 60 (row y of the bars is entry y).
  const std::string pane = Pane(true);
  const vga::DacTable& dac = vga::DefaultPalette();
  // The mean of entries y0..y1-1, from the host's DAC and, where every one
  // of them is pinned, from the BIOS's own values.
  auto mean = [&](int y0, int y1, bool pinned) -> std::optional<uint32_t> {
    uint32_t r = 0, g = 0, b = 0;
    for (int y = y0; y < y1; ++y) {
      uint32_t c = vga::DacRgb(dac, static_cast<uint8_t>(y));
      if (pinned) {
        const auto bios = support::BiosColour(static_cast<uint8_t>(y));
        if (!bios) return std::nullopt;
        c = *bios;
      }
      r += c >> 16, g += (c >> 8) & 0xFF, b += c & 0xFF;
    }
    const auto n = static_cast<uint32_t>(y1 - y0);
    return (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
  };
  std::size_t start = 0;
  for (int r = 0; r < 30; ++r) {
    const std::size_t end = pane.find('\n', start);
    const auto cells = CellColours(pane.substr(start, end - start));
    start = end + 1;
    const int y0 = 2 * r * 200 / 60, y1 = (2 * r + 1) * 200 / 60, y2 = (2 * r + 2) * 200 / 60;
    ASSERT_TRUE(cells.count(50)) << "row " << r;
    EXPECT_EQ(cells.at(50).first, *mean(y0, y1, false)) << "row " << r;
    EXPECT_EQ(cells.at(50).second, *mean(y1, y2, false)) << "row " << r;
    if (const auto pinned = mean(y0, y1, true)) {
      EXPECT_EQ(cells.at(50).first, *pinned) << "row " << r;
    }
    if (const auto pinned = mean(y1, y2, true)) {
      EXPECT_EQ(cells.at(50).second, *pinned) << "row " << r;
    }
  }
  Tmux("send-keys Escape");
  ASSERT_TRUE(Ended()) << Pane();
  ExpectRestored();
}

// Every way out puts the terminal back.  One quit signal (or Ctrl-C, a key
// in raw mode, taken in the catalogue, where no other key would end it) ends
// the program through its own way out, with exit code 128 + the signal
// (Ctrl-C counts as SIGINT).  A second one
// before it has ended, and a crash, end it at once from the handler, which
// restores the terminal before the signal takes the process.  The second
// signal is made certain by stopping vzt while both are sent: they are
// handled one after the other as it continues.
TEST_F(TerminalEndToEnd, EveryWayOutRestoresTheTerminal) {
  const struct {
    const char* Name;
    const char* Args;
    std::vector<int> Signals;  // empty: Ctrl-C typed
    int Exit, OrExit;          // which of two pending signals comes second is the kernel's choice
  } cases[] = {
      {"SIGTERM", "--run FIRE", {SIGTERM}, 128 + SIGTERM, 128 + SIGTERM},
      {"SIGINT", "--run FIRE", {SIGINT}, 128 + SIGINT, 128 + SIGINT},
      {"SIGHUP", "--run FIRE", {SIGHUP}, 128 + SIGHUP, 128 + SIGHUP},
      {"SIGINT in the catalogue", "", {SIGINT}, 128 + SIGINT, 128 + SIGINT},
      {"Ctrl-C in the catalogue", "", {}, 128 + SIGINT, 128 + SIGINT},
      {"SIGHUP and SIGINT", "--run FIRE", {SIGSTOP, SIGHUP, SIGINT, SIGCONT}, 128 + SIGINT, 128 + SIGHUP},
      {"a crash", "--run FIRE", {SIGSEGV}, 128 + SIGSEGV, 128 + SIGSEGV},
      {"an abort", "", {SIGABRT}, 128 + SIGABRT, 128 + SIGABRT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Start(c.Args);
    ASSERT_TRUE(PaneHas(*c.Args ? "▀" : "Внимание")) << Pane();
    const pid_t vzt = VztPid();
    ASSERT_GT(vzt, 0);
    if (c.Signals.empty()) Tmux("send-keys C-c");
    for (int sig : c.Signals) {
      kill(vzt, sig);
      if (sig == SIGSTOP)
        e2e::WaitFor([&] { return e2e::Shell("cut -d' ' -f3 /proc/" + std::to_string(vzt) + "/stat") == "T\n"; },
                     e2e::kPatience);
    }
    ASSERT_TRUE(Ended()) << Pane();
    ExpectRestored(c.Exit, c.OrExit);
    TearDown();
    SetUp();
  }
}

// The colours a terminal gets: truecolour where it says so, 256 where its
// terminfo counts 256 (exactly: the boundary), else the 16 colours.  The
// pane shows what vzt sent: 38;2;R;G;B, 38;5;N, or 30..37 and 90..97.
TEST_F(TerminalEndToEnd, TheColourDepthFollowsTheTerminal) {
  const struct {
    const char* Env;
    const char* Has;
    std::vector<const char*> HasNot;
  } cases[] = {
      {"COLORTERM=truecolor TERM=xterm-256color", "[38;2;", {"[38;5;"}},
      {"-u COLORTERM TERM=xterm-256color", "[38;5;", {"[38;2;"}},
      {"-u COLORTERM TERM=xterm", "[37m", {"[38;2;", "[38;5;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Env);
    Start("", 100, 30, c.Env);
    ASSERT_TRUE(PaneHas("Внимание")) << Pane();
    const std::string pane = Pane(true);
    EXPECT_NE(pane.find(c.Has), std::string::npos) << pane;
    for (const char* no : c.HasNot) EXPECT_EQ(pane.find(no), std::string::npos) << no;
    Tmux("send-keys Enter");
    ASSERT_TRUE(PaneHas("Таблички перехода")) << Pane();
    Tmux("send-keys Escape");
    ASSERT_TRUE(Ended()) << Pane();
    ExpectRestored();
    TearDown();
    SetUp();
  }
}

// Every signal that ends the program gives the terminal back first; the
// exit code is 128 + the signal, so a script can tell an interrupted run.
// The quit signals end it through the program's own way out (a running
// effect, then the catalogue), the others at once.
TEST_F(TerminalEndToEnd, EverySignalThatEndsTheProgramRestoresTheTerminal) {
  for (int sig : {SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGSYS, SIGTRAP}) {
    SCOPED_TRACE(strsignal(sig));
    Start("--run FIRE");
    ASSERT_TRUE(PaneHas("▀")) << Pane();
    const pid_t vzt = VztPid();
    ASSERT_GT(vzt, 0);
    kill(vzt, sig);
    ASSERT_TRUE(Ended()) << Pane();
    ExpectRestored(128 + sig, 128 + sig);
    Tmux("kill-server");
    e2e::Shell("rm -f " + dir_ + "/exit " + dir_ + "/pid");
  }
}

// The usual 80 x 24 terminal: each screen shows whole, the status line on
// the last row, whatever row of the 25 is left out.
TEST_F(TerminalEndToEnd, EightyByTwentyFourShowsEveryScreenWhole) {
  // xterm's terminfo: its mouse reports are the ones sent below.
  Start("", 80, 24, "COLORTERM=truecolor TERM=xterm-256color");
  // Row r of the pane, and whether a frame's top and bottom edge both show.
  auto row = [&](int r) { return RowOf(Pane(), r); };
  auto whole = [&](const std::string& title) {
    const std::string pane = Pane();
    const std::size_t top = pane.find(title), bottom = pane.find("╚═", top);
    return top != std::string::npos && bottom != std::string::npos && row(23).find("Alt-X") != std::string::npos;
  };
  ASSERT_TRUE(e2e::WaitFor([&] { return whole("Внимание"); }, e2e::kPatience)) << Pane();
  EXPECT_NE(Pane().find("Запустить VZT"), std::string::npos) << Pane();
  Tmux("send-keys Enter");  // the notice's default button
  ASSERT_TRUE(PaneHas("Таблички перехода")) << Pane();
  Tmux("send-keys Enter");  // group 1
  ASSERT_TRUE(e2e::WaitFor([&] { return whole("Список эффектов"); }, e2e::kPatience)) << Pane();
  EXPECT_NE(Pane().find("Показать описание"), std::string::npos) << Pane();
  Tmux("send-keys Down Enter");  // the fire
  ASSERT_TRUE(
      e2e::WaitFor([&] { return Pane().find("▀") != std::string::npos && !whole("Список эффектов"); }, e2e::kPatience))
      << Pane();
  Tmux("send-keys Escape");
  ASSERT_TRUE(e2e::WaitFor([&] { return whole("Список эффектов"); }, e2e::kPatience)) << Pane();
  Tmux("send-keys Tab Tab Enter");  // "Показать описание"
  // The source window takes the whole desktop, rows 1 to 23 of the 25: its
  // title row is the pane's first, its bottom edge the row above the status.
  ASSERT_TRUE(e2e::WaitFor([&] { return row(0).find("Алгоритм пламени") != std::string::npos; }, e2e::kPatience))
      << Pane();
  EXPECT_NE(row(1).find("// FIRE"), std::string::npos) << Pane();
  EXPECT_NE(row(22).find("╚═"), std::string::npos) << Pane();
  EXPECT_NE(row(23).find("Esc Закрыть"), std::string::npos) << Pane();
  // The mouse points at the rows as shown: a click on the status line's
  // "Esc Закрыть" (columns 65 to 77) closes the window, and in the group
  // dialog (the desktop's last row left out now) one on "Alt-X Выход" quits.
  auto click = [&](int col, int row1) {
    const std::string at = std::to_string(col + 1) + ";" + std::to_string(row1);
    Tmux("send-keys -l \"$(printf '\\033[<0;" + at + "M\\033[<0;" + at + "m')\"");
  };
  click(70, 24);
  ASSERT_TRUE(e2e::WaitFor([&] { return whole("Список эффектов"); }, e2e::kPatience)) << Pane();
  click(3, 24);
  ASSERT_TRUE(Ended()) << Pane();
  ExpectRestored();
}

// Ctrl-Z stops the program as it stops every terminal program: the shell's
// prompt on the terminal as it was (modes, normal screen, cursor), and fg
// brings the screen back drawn anew, in the catalogue and in an effect.
TEST_F(TerminalEndToEnd, CtrlZGivesTheTerminalBackAndFgRedraws) {
  const struct {
    const char* Args;
    const char* Shows;
    const char* Ends;
    bool Signal;  // SIGTSTP from outside (kill -TSTP) in place of the key
  } cases[] = {
      {"", "Внимание", "M-x", false},
      {"--run FIRE", "▀", "Escape", false},
      {"--run FIRE", "▀", "Escape", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(*c.Args ? c.Args : "the catalogue") + (c.Signal ? ", SIGTSTP" : ", Ctrl-Z"));
    // An interactive shell, whose job control is what Ctrl-Z and fg talk to.
    Tmux(
        "-f /dev/null new-session -d -x 80 -y 25 \"env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color "
        "PS1='sh-ready> ' bash --norc --noprofile -i\"");
    ASSERT_TRUE(PaneHas("sh-ready>")) << Pane();
    const std::string d = dir_ + "/";
    // vzt alone on its line: the shell goes on with a list at the stop.
    Tmux("send-keys 'stty -g > " + d + "before' Enter");
    Tmux("send-keys '" VZT_BINARY " --terminal " + std::string(c.Args) + "' Enter");
    ASSERT_TRUE(PaneHas(c.Shows)) << Pane();
    if (c.Signal) {
      std::string shell = Tmux("display -p '#{pane_pid}'");
      shell.pop_back();
      const pid_t vzt = static_cast<pid_t>(std::atol(e2e::Shell("cat /proc/" + shell + "/task/*/children").c_str()));
      ASSERT_GT(vzt, 0);
      kill(vzt, SIGTSTP);
    } else {
      Tmux("send-keys C-z");
    }
    ASSERT_TRUE(PaneHas("Stopped")) << Pane();
    EXPECT_EQ(Tmux("display -p '#{alternate_on} #{cursor_flag}'"), "0 1\n");
    Tmux("send-keys 'stty -g > " + d + "stopped; clear' Enter");
    ASSERT_TRUE(e2e::WaitFor([&] { return !File("stopped").empty() && Pane().find("Stopped") == std::string::npos; },
                             e2e::kPatience))
        << Pane();
    EXPECT_EQ(File("stopped"), File("before")) << "the terminal's modes were not given back at the stop";
    Tmux("send-keys fg Enter");
    ASSERT_TRUE(PaneHas(c.Shows)) << "not drawn again after fg:\n" << Pane();
    EXPECT_EQ(Tmux("display -p '#{alternate_on}'"), "1\n");
    Tmux(std::string("send-keys ") + c.Ends);
    ASSERT_TRUE(e2e::WaitFor([&] { return Tmux("display -p '#{alternate_on}'") == "0\n"; }, e2e::kPatience));
    Tmux("send-keys 'echo EXIT=$? > " + d + "exit; stty -g > " + d + "after' Enter");
    ASSERT_TRUE(e2e::WaitFor([&] { return !File("after").empty(); }, e2e::kPatience)) << Pane();
    EXPECT_EQ(File("exit"), "EXIT=0\n");
    EXPECT_EQ(File("after"), File("before"));
    TearDown();
    SetUp();
  }
}

// The overlay on the text screen is one line in the menu bar's row, which
// the catalogue leaves empty: over the source window at 80 x 24 (where that
// row is the one left out) the window shows whole under it, title first,
// and the status line is what makes room until the overlay goes.
TEST_F(TerminalEndToEnd, TheOverlayOverTheSourceWindowHidesNoneOfIt) {
  Start("", 80, 24, "COLORTERM=truecolor TERM=xterm-256color");
  auto row = [&](int r) { return RowOf(Pane(), r); };
  auto rowsAre = [&](std::vector<std::pair<int, const char*>> want) {
    return e2e::WaitFor(
        [&] {
          for (const auto& [r, text] : want)
            if (row(r).find(text) == std::string::npos) return false;
          return true;
        },
        e2e::kPatience);
  };
  ASSERT_NO_FATAL_FAILURE(OpenFireSource());
  ASSERT_TRUE(rowsAre({{0, "Алгоритм пламени"}, {23, "Esc Закрыть"}})) << Pane();
  Tmux("send-keys F12");
  ASSERT_TRUE(rowsAre({{0, "VZT"}, {1, "Алгоритм пламени"}, {2, "// FIRE"}, {23, "╚═"}})) << Pane();
  Tmux("send-keys F12");
  ASSERT_TRUE(rowsAre({{0, "Алгоритм пламени"}, {1, "// FIRE"}, {23, "Esc Закрыть"}})) << Pane();
  Tmux("send-keys M-x");
  ASSERT_TRUE(Ended()) << Pane();
  ExpectRestored();
}

// A terminal without an alternate screen keeps what was drawn on it: the
// program clears it on the way out, so the prompt comes back on a clean one.
TEST_F(TerminalEndToEnd, ATerminalWithoutAnAlternateScreenIsLeftClean) {
  for (const char* term : {"vt100", "linux", "ansi"}) {
    SCOPED_TRACE(term);
    // Without the console mouse (gpm), whose library, loaded for "linux",
    // leaks a buffer of its own when no gpm server answers.
    Start("", 80, 25, std::string("-u COLORTERM NCURSES_GPM_TERMS= TERM=") + term);
    ASSERT_TRUE(PaneHas("Внимание")) << Pane();
    Tmux("send-keys M-x");
    ASSERT_TRUE(Ended()) << Pane();
    ExpectRestored();
    const std::string pane = Pane();
    EXPECT_EQ(pane.find("Внимание"), std::string::npos) << pane;
    EXPECT_EQ(pane.find("Запустить VZT"), std::string::npos) << pane;
    TearDown();
    SetUp();
  }
}

// The terminal's cursor stands on the cell it belongs to, also below the
// row a 24-row terminal leaves out: in the F7 prompt, just after the text
// typed so far.
TEST_F(TerminalEndToEnd, TheCursorStandsWhereOneTypes) {
  for (int rows : {24, 25}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    Start("", 80, rows, "COLORTERM=truecolor TERM=xterm-256color");
    ASSERT_NO_FATAL_FAILURE(OpenFireSource());
    ASSERT_TRUE(PaneHas("// FIRE")) << Pane();
    Tmux("send-keys F7 n e e");
    const std::string typed = "Найти: nee";
    ASSERT_TRUE(PaneHas(typed)) << Pane();
    // Where the typed text ends on the pane, in cells (one a character).
    const std::string pane = Pane();
    const std::size_t end = pane.find(typed) + typed.size();
    const std::size_t lineStart = pane.rfind('\n', end) + 1;
    int row = 0, col = 0;
    for (std::size_t i = 0; i < lineStart; ++i) row += pane[i] == '\n';
    for (std::size_t i = lineStart; i < end; ++i) col += (static_cast<unsigned char>(pane[i]) & 0xC0) != 0x80;
    EXPECT_TRUE(e2e::WaitFor(
        [&] {
          return Tmux("display -p '#{cursor_x},#{cursor_y} #{cursor_flag}'") ==
                 std::to_string(col) + "," + std::to_string(row) + " 1\n";
        },
        5))
        << "the cursor is at " << Tmux("display -p '#{cursor_x},#{cursor_y} #{cursor_flag}'") << " not " << col << ","
        << row << "\n"
        << pane;
    Tmux("send-keys Escape");
    ASSERT_TRUE(e2e::WaitFor([&] { return Pane().find(typed) == std::string::npos; }, e2e::kPatience)) << Pane();
    Tmux("send-keys M-x");
    ASSERT_TRUE(Ended()) << Pane();
    ExpectRestored();
    TearDown();
    SetUp();
  }
}

TEST_F(TerminalEndToEnd, SmallTerminalGetsAMessageUntilEnlarged) {
  Start("", 60, 20);
  ASSERT_TRUE(PaneHas("80 x 24")) << Pane();
  Tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(PaneHas("Внимание")) << Pane();
  Tmux("send-keys Enter");
  ASSERT_TRUE(PaneHas("Таблички перехода")) << Pane();
  Tmux("send-keys Escape");
  ASSERT_TRUE(Ended()) << Pane();
  ExpectRestored();
}

}  // namespace
