// The terminal host in a real terminal (tmux), as a new user meets it: the
// colours it finds in the environment and in terminfo, a click whose press
// and release arrive in one read, and the message of a terminal too small.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "EndToEnd.h"

namespace {

class TerminalColour : public e2e::TmuxTest {
 protected:
  // Starts vzt in a cols x rows pane with exactly the environment given
  // (COLORTERM removed unless env sets it); the pane lingers after it ends.
  void Start(const std::string& env, const std::string& args, int cols = 100, int rows = 30) {
    const std::string script = dir_ + "/run.sh";
    e2e::Shell("cat > " + script +
               " <<EOF\n"
               "env -u COLORTERM " +
               env + " " VZT_BINARY " --terminal " + args +
               "\n"
               "echo EXIT=\\$? > " +
               dir_ +
               "/exit\n"
               "sleep 600\n"
               "EOF");
    Tmux("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " \"exec sh " +
         script + "\"");
  }
  std::string Exit(double seconds = e2e::kPatience) {
    std::string code;
    e2e::WaitFor([&] { return !(code = e2e::Shell("cat " + dir_ + "/exit 2>/dev/null")).empty(); }, seconds);
    return code;
  }
};

// The SGR colour forms in a captured pane: how many colour changes were
// made with 24-bit, 256-colour and 16-colour codes, and the 256-colour
// indices.
struct TColourForms {
  int True = 0, Indexed = 0, Basic = 0;
  std::set<int> Indices;
};

TColourForms ColourForms(const std::string& pane) {
  TColourForms f;
  for (std::size_t i = pane.find("\x1b["); i != std::string::npos; i = pane.find("\x1b[", i + 1)) {
    const std::size_t end = pane.find('m', i);
    if (end == std::string::npos) break;
    std::vector<int> p;
    std::string num;
    for (std::size_t k = i + 2; k <= end; ++k) {
      if (pane[k] == ';' || pane[k] == 'm') {
        p.push_back(num.empty() ? 0 : std::atoi(num.c_str()));
        num.clear();
      } else {
        num += pane[k];
      }
    }
    for (std::size_t k = 0; k < p.size(); ++k) {
      if ((p[k] == 38 || p[k] == 48) && k + 1 < p.size() && p[k + 1] == 2) {
        ++f.True;
        k += 4;
      } else if ((p[k] == 38 || p[k] == 48) && k + 2 < p.size() && p[k + 1] == 5) {
        ++f.Indexed;
        f.Indices.insert(p[k + 2]);
        k += 2;
      } else if ((p[k] >= 30 && p[k] <= 37) || (p[k] >= 40 && p[k] <= 47) || (p[k] >= 90 && p[k] <= 97) ||
                 (p[k] >= 100 && p[k] <= 107)) {
        ++f.Basic;
      }
    }
  }
  return f;
}

// The 256 colour bars of DEMOVGA through the environments a terminal
// tells its colours by.  A 256-colour terminal without COLORTERM (tmux's
// own default, xterm-256color) gets the cube and the greys, not sixteen
// colours; one whose terminfo has the RGB flag gets 24 bits (an entry of
// the test's own: xterm-256color with the flag added).
TEST_F(TerminalColour, ColoursAreTheTerminalsOwn) {
  const std::string terminfo = dir_ + "/terminfo";
  e2e::Shell("mkdir -p " + terminfo +
             " && printf 'vzt-rgb|xterm-256color with the RGB flag,\\n\\tRGB, "
             "use=xterm-256color,\\n' > " +
             terminfo + "/src && tic -x -o " + terminfo + " " + terminfo + "/src");
  ASSERT_NE(e2e::Shell("TERMINFO=" + terminfo + " infocmp -x vzt-rgb").find("RGB"), std::string::npos)
      << "tic made no entry with the RGB flag";
  const struct {
    std::string Env;
    int Depth;  // 24, 256 or 16
  } cases[] = {
      {"TERM=xterm-256color", 256},
      {"TERM=tmux-256color", 256},
      {"TERM=xterm-256color COLORTERM=truecolor", 24},
      {"TERM=xterm COLORTERM=24bit", 24},
      {"TERM=vzt-rgb TERMINFO=" + terminfo, 24},
      {"TERM=xterm", 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Env);
    Start(c.Env, "--run DEMOVGA");
    ASSERT_TRUE(PaneHas("▀")) << Pane();
    const TColourForms f = ColourForms(Pane(true));
    if (c.Depth == 24) {
      EXPECT_GT(f.True, 50);
      EXPECT_EQ(f.Indexed, 0);
    } else if (c.Depth == 256) {
      EXPECT_EQ(f.True, 0);
      EXPECT_GT(f.Indexed, 50);
      // 256 bars in 60 pixel rows: many more than sixteen colours, from the
      // cube (16..231) and the greys (232..255).
      EXPECT_GT(f.Indices.size(), 30u);
      EXPECT_TRUE(f.Indices.lower_bound(232) != f.Indices.end()) << "no grey of the ramp";
    } else {
      EXPECT_EQ(f.True, 0);
      // tmux writes its first sixteen colours back as 3x/4x/9x/10x.
      for (int i : f.Indices) EXPECT_LT(i, 16);
      EXPECT_GT(f.Basic, 20);
    }
    Tmux("send-keys Escape");
    EXPECT_EQ(Exit(), "EXIT=0\n") << Pane();
    Tmux("kill-server");
    e2e::Shell("rm -f " + dir_ + "/exit");
  }
}

// A real mouse gives press and release so close together that they arrive
// in one read: that is a click, the button comes up, and the keyboard
// answers at once.
TEST_F(TerminalColour, APressAndReleaseInOneReadAreAClick) {
  Start("TERM=xterm-256color", "");
  ASSERT_TRUE(PaneHas("Внимание")) << Pane();
  // The notice's button "Запустить VZT" covers screen columns 26..53, rows
  // 15..17 of the 80 x 25 screen, which sits at column 10, row 2 of the
  // 100 x 30 pane.  SGR mouse reports count from 1.
  Tmux("send-keys -l \"$(printf '\\033[<0;51;18M\\033[<0;51;18m')\"");
  ASSERT_TRUE(PaneHas("Таблички перехода")) << "the click did not press the button\n" << Pane();
  Tmux("send-keys Enter");  // the first group
  ASSERT_TRUE(PaneHas("Список эффектов")) << "the keyboard did not answer after the click\n" << Pane();
  Tmux("send-keys M-x");
  EXPECT_EQ(Exit(), "EXIT=0\n") << Pane();
}

// The wheel, reported as buttons 64 and 65 of the SGR protocol, scrolls the
// source window three lines a notch.
TEST_F(TerminalColour, TheWheelScrollsTheSource) {
  Start("TERM=xterm-256color", "");
  ASSERT_TRUE(PaneHas("Внимание")) << Pane();
  Tmux("send-keys Enter");
  ASSERT_TRUE(PaneHas("Таблички перехода")) << Pane();
  Tmux("send-keys Enter");
  ASSERT_TRUE(PaneHas("Список эффектов")) << Pane();
  Tmux("send-keys Tab Tab Enter");
  ASSERT_TRUE(PaneHas("// DEMOVGA - the base module")) << Pane();
  // The text's first row is screen row 2, pane row 4 (the 80 x 25 screen
  // sits at row 2 of the 30-row pane).
  const auto firstRow = [&] {
    const std::string pane = Pane();
    std::size_t at = 0;
    for (int row = 0; row < 4 && at != std::string::npos; ++row) at = pane.find('\n', at) + 1;
    return pane.substr(at, pane.find('\n', at) - at);
  };
  ASSERT_NE(firstRow().find("// DEMOVGA - the base module"), std::string::npos) << firstRow();
  Tmux("send-keys -l \"$(printf '\\033[<65;51;16M')\"");
  ASSERT_TRUE(e2e::WaitFor([&] { return firstRow().find("// the palette, shows a frame") != std::string::npos; },
                           e2e::kPatience))
      << "a notch down did not scroll three lines\n"
      << Pane();
  Tmux("send-keys -l \"$(printf '\\033[<64;51;16M')\"");
  ASSERT_TRUE(e2e::WaitFor([&] { return firstRow().find("// DEMOVGA - the base module") != std::string::npos; },
                           e2e::kPatience))
      << "a notch up did not scroll back\n"
      << Pane();
  Tmux("send-keys M-x");
  EXPECT_EQ(Exit(), "EXIT=0\n") << Pane();
}

// Too small: a Russian message in the middle that says how to quit; keys
// typed blind are dropped, not kept for a screen that is not shown, and
// Ctrl-C and Alt-X quit meanwhile.
TEST_F(TerminalColour, ATooSmallTerminalSaysSoDropsTheKeysAndStillQuits) {
  Start("TERM=xterm-256color", "", 60, 20);
  ASSERT_TRUE(PaneHas("80 x 24")) << Pane();
  const std::string pane = Pane();
  EXPECT_NE(pane.find("Для VZT нужен терминал не меньше"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Сейчас 60 x 20."), std::string::npos) << pane;
  EXPECT_NE(pane.find("Выход: Ctrl-C или Alt-X."), std::string::npos) << pane;
  // Centred: no line starts at the left edge or runs past the 60 columns.
  int lines = 0;
  std::size_t from = 0;
  for (std::size_t at; (at = pane.find('\n', from)) != std::string::npos; from = at + 1) {
    const std::string line = pane.substr(from, at - from);
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    ++lines;
    EXPECT_GT(line.find_first_not_of(' '), 0u) << "not centred: " << line;
  }
  EXPECT_GE(lines, 2);
  // Enter would close the hidden notice, the second open group 1, Esc twice
  // would end the program: all dropped (given a moment to arrive), the
  // notice shows when the terminal is large enough.
  Tmux("send-keys Enter Enter Escape Escape");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Tmux("resize-window -x 100 -y 30");
  ASSERT_TRUE(PaneHas("Внимание")) << Pane();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Exit(0), "") << "a key typed while the message showed reached the catalogue";
  EXPECT_EQ(Pane().find("Таблички перехода"), std::string::npos) << Pane();
  Tmux("send-keys M-x");
  EXPECT_EQ(Exit(), "EXIT=0\n") << Pane();
  // The keys the message names, while it shows: Alt-X ends as everywhere,
  // Ctrl-C as SIGINT does.
  for (const auto& [key, code] : {std::pair{"M-x", "EXIT=0\n"}, std::pair{"C-c", "EXIT=130\n"}}) {
    SCOPED_TRACE(key);
    Tmux("kill-server");
    e2e::Shell("rm -f " + dir_ + "/exit");
    Start("TERM=xterm-256color", "", 60, 20);
    ASSERT_TRUE(PaneHas("Ctrl-C или Alt-X")) << Pane();
    Tmux(std::string("send-keys ") + key);
    EXPECT_EQ(Exit(), code) << Pane();
  }
}

}  // namespace
