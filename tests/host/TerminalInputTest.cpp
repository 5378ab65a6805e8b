// What the terminal host makes of what it finds: the colour depth from the
// environment and terminfo, the nearest 256-colour entry of a VGA colour,
// the mouse reports ncurses decodes, and the message of a small terminal.
#include <gtest/gtest.h>

#include <curses.h>

#include <climits>
#include <string>
#include <vector>

#include "host/terminal/TerminalKeys.h"
#include "host/terminal/TerminalScreen.h"
#include "vga/Adapter.h"

namespace {

using host::ColourDepth;

TEST(TerminalInput, ColourDepthFromColortermAndTerminfo) {
  const struct {
    const char* Colorterm;
    bool Rgb;
    int Colours;
    ColourDepth Depth;
  } cases[] = {
      {nullptr, false, 256, ColourDepth::Xterm256},  // xterm-256color, tmux-256color
      {nullptr, false, 88, ColourDepth::Ansi16},         {nullptr, false, 8, ColourDepth::Ansi16},  // xterm
      {nullptr, false, 0, ColourDepth::Ansi16},  // no colours, or start_color not called
      {"truecolor", false, 8, ColourDepth::TrueColour},  {"24bit", false, 256, ColourDepth::TrueColour},
      {"", false, 256, ColourDepth::Xterm256},           {"yes", false, 16, ColourDepth::Ansi16},
      {nullptr, true, 256, ColourDepth::TrueColour},  // terminfo's RGB flag
      {nullptr, false, 16777216, ColourDepth::Xterm256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Colorterm ? c.Colorterm : "(unset)") << " " << c.Rgb << " " << c.Colours);
    EXPECT_EQ(host::DetectColourDepth(c.Colorterm, c.Rgb, c.Colours), c.Depth);
  }
}

uint32_t XtermColour(int i) {
  if (i >= 232) {
    const uint32_t g = static_cast<uint32_t>(8 + 10 * (i - 232));
    return g << 16 | g << 8 | g;
  }
  const int c = i - 16;
  auto level = [](int l) { return static_cast<uint32_t>(l == 0 ? 0 : 55 + 40 * l); };
  return level(c / 36) << 16 | level(c / 6 % 6) << 8 | level(c % 6);
}

long Distance(uint32_t a, uint32_t b) {
  long d = 0;
  for (int s = 0; s <= 16; s += 8) {
    const long x = static_cast<long>(a >> s & 0xFF) - static_cast<long>(b >> s & 0xFF);
    d += x * x;
  }
  return d;
}

// Every colour the DAC can show goes to an entry of the cube or the grey
// ramp that is as near as any (by the sum of squares).
TEST(TerminalInput, EveryDacColourGetsTheNearest256ColourEntry) {
  int greys = 0;
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g)
      for (int b = 0; b < 64; ++b) {
        const uint32_t rgb = vga::DacTo8Bit(static_cast<uint8_t>(r)) << 16 |
                             vga::DacTo8Bit(static_cast<uint8_t>(g)) << 8 | vga::DacTo8Bit(static_cast<uint8_t>(b));
        const std::string seq = host::ColourSequence(rgb, false, ColourDepth::Xterm256);
        ASSERT_EQ(seq.rfind("\x1b[38;5;", 0), 0u) << seq;
        const int chosen = std::stoi(seq.substr(7));
        ASSERT_GE(chosen, 16);
        ASSERT_LE(chosen, 255);
        long best = LONG_MAX;
        for (int i = 16; i < 256; ++i) best = std::min(best, Distance(rgb, XtermColour(i)));
        ASSERT_EQ(Distance(rgb, XtermColour(chosen)), best) << std::hex << rgb << " -> " << std::dec << chosen;
        greys += chosen >= 232;
      }
  EXPECT_GT(greys, 0);
}

TEST(TerminalInput, AClickIsAPressAndARelease) {
  using host::MouseStep;
  const struct {
    const char* What;
    uint32_t Bstate;
    uint8_t Held;
    std::vector<MouseStep> Steps;
  } cases[] = {
      {"press", BUTTON1_PRESSED, 0, {{1, 0}}},
      {"release", BUTTON1_RELEASED, 1, {{0, 0}}},
      {"press and release together", BUTTON1_PRESSED | BUTTON1_RELEASED, 0, {{1, 0}, {0, 0}}},
      {"a click", BUTTON1_CLICKED, 0, {{1, 0}, {0, 0}}},
      {"a double click", BUTTON1_DOUBLE_CLICKED, 0, {{1, 0}, {0, 0}, {1, 0}, {0, 0}}},
      {"right click with the left held", BUTTON3_CLICKED, 1, {{3, 0}, {1, 0}}},
      {"right press", BUTTON3_PRESSED, 0, {{2, 0}}},
      {"a move", REPORT_MOUSE_POSITION, 1, {{1, 0}}},
      {"wheel away", BUTTON4_PRESSED, 0, {{0, -1}}},
      {"wheel towards", BUTTON5_PRESSED, 0, {{0, 1}}},
      {"wheel with a button held", BUTTON5_PRESSED, 1, {{1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::vector<MouseStep> steps = host::MouseSteps(c.Bstate, c.Held);
    ASSERT_EQ(steps.size(), c.Steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].Buttons, c.Steps[i].Buttons) << i;
      EXPECT_EQ(steps[i].Wheel, c.Steps[i].Wheel) << i;
    }
  }
}

TEST(TerminalInput, TheSmallTerminalMessageFitsAndKeepsItsFigures) {
  for (int cols : {20, 40, 60, 79}) {
    SCOPED_TRACE(cols);
    const std::vector<std::string> lines = host::TooSmallLines(cols, 10, false);
    std::string all;
    for (const std::string& l : lines) {
      EXPECT_LE(host::Utf8Width(l), std::max(cols, 8)) << l;  // no word is wider than 8
      all += l + "\n";
    }
    EXPECT_NE(all.find("80 x 24"), std::string::npos) << all;
    EXPECT_NE(all.find("Ctrl-C"), std::string::npos) << all;
    EXPECT_NE(all.find("Alt-X"), std::string::npos) << all;
    EXPECT_NE(all.find(std::to_string(cols) + " x 10."), std::string::npos) << all;
    EXPECT_EQ(all.find('\x01'), std::string::npos);
  }
  const std::vector<std::string> picture = host::TooSmallLines(2, 1, true);
  EXPECT_EQ(picture.front().find("80 x 24"), std::string::npos);
}

// On 24 rows one text row is left out: one that repeats a single cell, so no
// view loses a row of its own.
TEST(TerminalInput, TwentyFourRowsLeaveOutARowThatHoldsNothing) {
  const vga::TextCell desktop{0xB0, 0x71}, frame{0xCD, 0x1F}, bar{0x20, 0x70};
  struct Case {
    const char* What;
    int Rows;
    bool DesktopRowBare, TopRowBare;
    int Hidden;
  };
  const Case cases[] = {
      {"25 rows show all", 25, true, true, -1},
      {"the desktop's last row is background", 24, true, true, 23},
      {"a window reaches the last row: the empty menu bar goes", 24, false, true, 0},
      {"neither is bare: the desktop's last row", 24, false, false, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<vga::TextCell> screen(vga::TextCols * vga::TextRows, desktop);
    for (int x = 0; x < vga::TextCols; ++x) screen[x] = bar;
    // One cell apart is enough to make a row hold something.
    if (!c.DesktopRowBare) screen[23 * vga::TextCols + 40] = frame;
    if (!c.TopRowBare) screen[3] = frame;
    EXPECT_EQ(host::HiddenTextRow(screen.data(), c.Rows), c.Hidden);
  }
}

}  // namespace
