// The rules of the command line, as a user meets them: what is refused as
// bad input (exit 2, with a message that says what is wrong), what is no
// bad input but has nowhere to run (exit 1), and what --help tells.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunVzt.h"
#include "cli/Options.h"

namespace fs = std::filesystem;
using clitest::Result;

namespace {

// Runs the built binary once per row through a shell, then compares its exit code and searches its
// output for the row's text. The rows share one scratch directory, so each starts by deleting what
// an earlier one may have written.
TEST(OptionRules, RefusedOrRunAsTheyShould) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const fs::path dir = fs::temp_directory_path() / ("vzt-rules-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Both paths are pasted unquoted into the rows' command lines, so the temporary directory's path
  // must hold no blank or other character special to the shell.
  const std::string png = (dir / "f.png").string(), raw = (dir / "f.raw").string();
  // No display and no terminal: standard input and output are no terminal
  // here, and the display variables go.
  const std::string nowhere = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  // The Click rows pin both edges of the 80 x 25 screen, counted from 0: 79,24 is the last cell
  // and is accepted, while 80,0 and 0,25 are each one step too far and exit with 2.
  const struct {
    // Prefix stands before the program's path, so it can hold an env command that changes the
    // variables for that row. Args is shell text: the quotes around "Click:79,24 Esc" make the two
    // keys one argument.
    std::string Prefix, Args;
    int Code;
    // A part of the expected output, not the whole of it. The row "--run fire --try 4" expects
    // FIRE in capitals, so the message must give the entry's name and not echo what was typed.
    std::string Says;
  } cases[] = {
      {"", "--render FIRE --frame 1", 2, "--png FILE, --raw FILE or --dump DIR"},
      {"", "--render FIRE --frame 1 --png " + png + " --png " + png, 2, "option --png given twice"},
      {"", "--render FIRE --frame 1 --raw " + raw + " --raw=" + raw, 2, "option --raw given twice"},
      {"", "--render FIRE --frame 1 --frame 2 --raw " + raw, 2, "option --frame given twice"},
      {"", "--terminal --window", 2, "--terminal and --window cannot go together"},
      {"", "--window --headless", 2, "--window and --headless cannot go together"},
      {"", "--headless --terminal --keys Esc", 2, "--headless and --terminal cannot go together"},
      {"", "--window --window", 2, "option --window given twice"},
      {"", "--render FIRE --frame 1 --png " + png + " --window", 2, "--render always runs headless"},
      {"", "--render FIRE --run FIRE --frame 1 --png " + png, 2, "--render and --run cannot go together"},
      {"", "--list --render FIRE --frame 1 --png " + png, 2, "--list goes alone"},
      // Options that would be accepted and then ignored.
      {"", "--render FIRE --frame 1 --png " + png + " --scale 3", 2,
       "--render always runs headless; it takes no --scale"},
      {"", "--render FIRE --frame 1 --png " + png + " --shot-scale 2", 2, "it takes no --shot-scale"},
      {"", "--integer-scale --render FIRE --frame 1 --png " + png, 2, "it takes no --integer-scale"},
      {"", "--render FIRE --frame 1 --png " + png + " --fps 35", 2, "--fps goes with --gif FILE"},
      {"", "--render FIRE --frame 1 --png " + png + " --every-frame", 2, "--every-frame goes with --gif FILE"},
      {"", "--list --window", 2, "--list goes alone"},
      {"", "--list --fps 30", 2, "--list goes alone"},
      {"", "--time 12:00:00.00", 2, "--time goes with --render NAME"},
      {"", "--run FIRE --time 12:00:00.00", 2, "--time goes with --render NAME"},
      {"", "--run FIRE --repeat 1", 2, "--repeat go with --render NAME"},
      {"", "--headless --keys Esc --fps 30", 2, "--headless takes no --fps"},
      {"", "--headless --keys Esc --shot-scale 2", 2, "--headless takes no --shot-scale"},
      {"", "--terminal --scale 2", 2, "--scale goes with the window"},
      {"", "--terminal --integer-scale", 2, "--integer-scale goes with the window"},
      {"", "--render FIRE --gif " + png + " --from 1 --to 2 --fps 35 --every-frame --time 12:00:00.00", 0, ""},
      {"", "--headless --keys Click:100,100", 2, "'Click:100,100': the cell is outside the 80 x 25"},
      {"", "--headless --keys Click:80,0", 2, "outside the 80 x 25"},
      {"", "--headless --keys Click:0,25", 2, "outside the 80 x 25"},
      {"", "--headless --keys DoubleClick:0,99", 2, "outside the 80 x 25"},
      {"", "--headless --keys Click:x,1", 2, "unknown key name 'Click:x,1'"},
      {"", "--headless --keys \"Click:79,24 Esc\"", 0, ""},
      {"", "--try 1", 2, "--try N goes with --render NAME or --run NAME"},
      {"", "--render FIRE --try 0 --frame 1 --png " + png, 2, "a Try item's number, 1 or more"},
      {"", "--render FIRE --try 4 --frame 1 --png " + png, 2, "FIRE has no Try item 4 (it has 1 to 3)"},
      {"", "--run fire --try 4", 2, "FIRE has no Try item 4 (it has 1 to 3)"},
      {"", "--render NOSUCH --try 1 --frame 1 --png " + png, 2, "no catalogue entry named 'NOSUCH'"},
      {"", "--render FIRE --frame 1 --headless --raw " + raw, 0, ""},
      {nowhere, "", 1, "no display and no terminal to run in"},
      {nowhere, "--run FIRE", 1, "no display and no terminal to run in"},
      {nowhere, "--window", 1, "no display to open a window on"},
      {"", "--terminal", 1, "--terminal needs standard input and output to be a terminal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Prefix + c.Args);
    // Without this the existence checks below could see an earlier row's file: the accepted --gif
    // row writes to f.png, and the refused rows after it expect no f.png.
    fs::remove(png);
    fs::remove(raw);
    // Reading from /dev/null keeps standard input off a terminal even when the suite is started
    // from one, which the --terminal and nowhere rows rely on. Standard error is joined to
    // standard output so that messages land in r.Out.
    const Result r = clitest::Shell(c.Prefix + VZT_BINARY + " " + c.Args + " </dev/null 2>&1");
    // EXPECT rather than ASSERT in this loop, so a failing row neither hides the later ones nor
    // skips the removal of the directory at the end.
    EXPECT_EQ(r.Code, c.Code) << r.Out;
    // An empty Says is found at position 0 of any output, so for the rows that exit with 0 the
    // code alone decides.
    EXPECT_NE(r.Out.find(c.Says), std::string::npos) << r.Out;
    // A refusal must come before any output is made, so neither file may exist after a failing
    // exit code.
    if (c.Code != 0) {
      EXPECT_FALSE(fs::exists(png));
      EXPECT_FALSE(fs::exists(raw));
    }
  }
  fs::remove_all(dir);
}

// A program built alone has no option that names another entry, renders
// its own when given --frame or --gif, and its messages speak of the
// options it has: none of them mentions --render.
TEST(OptionRules, AProgramBuiltAloneSpeaksOfItsOwnOptions) {
  // These arguments go straight to the parser as separate strings: no process is started and no
  // shell splits them, so names like x.png are never opened by this test's own code.
  const struct {
    std::vector<std::string> Args;
    std::string Says;  // empty: accepted, a render of its entry
  } cases[] = {
      {{"--frame", "5"}, "--frame needs --png FILE, --raw FILE or --dump DIR"},
      {{"--gif", "x.gif"}, "--gif needs --from A and --to B"},
      {{"--png", "x.png"}, "--raw, --png, --dump and --repeat go with --frame N"},
      {{"--headless"}, "--headless needs --frame N or --gif FILE"},
      {{"--frame", "3", "--png", "x.png", "--terminal"}, "--frame always runs headless"},
      {{"--gif", "x.gif", "--from", "1", "--to", "2", "--window"}, "--gif always runs headless"},
      {{"--render", "FIRE"}, "unknown option '--render'"},
      {{"--run", "FIRE"}, "unknown option '--run'"},
      {{"--list"}, "unknown option '--list'"},
      {{"--keys", "Esc"}, "unknown option '--keys'"},
      {{"--screen", "s.txt"}, "unknown option '--screen'"},
      {{"-V"}, "unknown option '-V'"},
      {{"--frame", "3", "--png", "x.png"}, ""},
      {{"--gif", "x.gif", "--from", "1", "--to", "2", "--headless"}, ""},
  };
  for (const auto& c : cases) {
    // Joined for the trace message alone; the parser gets the vector itself.
    std::string joined;
    for (const std::string& a : c.Args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::string error;
    const auto o = cli::ParseOptions(c.Args, error, cli::Program::EffectAlone);
    if (c.Says.empty()) {
      // ASSERT here because the next lines dereference the optional, which must not be done when
      // it is empty.
      ASSERT_TRUE(o) << error;
      ASSERT_TRUE(o->Render);
      // Render is set but holds an empty name: a render was asked for, and no entry is named
      // because the program has just its own.
      EXPECT_EQ(*o->Render, "");
      continue;
    }
    EXPECT_FALSE(o);
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    // rfind with position 0 tests for a prefix. Unknown-option messages are exempt since they
    // quote what was typed: the row for --render must itself contain that word.
    if (c.Says.rfind("unknown option", 0) != 0) {
      EXPECT_EQ(error.find("--render"), std::string::npos) << error;
    }
  }
  // The catalogue's own command line keeps them.
  std::string error;
  // Without the third argument the parser takes its default program, which accepts the same
  // --render that was refused above.
  EXPECT_TRUE(cli::ParseOptions({"--render", "FIRE", "--frame", "3", "--png", "x.png"}, error)) << error;
}

// --help is the user's one reference: every key, the environment and the
// exit codes, the keys in a block of their own.
TEST(OptionRules, HelpListsTheKeysTheEnvironmentAndTheExitCodes) {
  const Result r = clitest::Vzt("--help");
  ASSERT_EQ(r.Code, 0);
  const std::size_t keys = r.Out.find("Keys of the catalogue:");
  const std::size_t env = r.Out.find("Environment:");
  const std::size_t exits = r.Out.find("Exit status:");
  // These must hold before the cuts below: substr throws when its start is npos, which would end
  // the test with an exception instead of the help text.
  ASSERT_NE(keys, std::string::npos) << r.Out;
  ASSERT_NE(env, std::string::npos) << r.Out;
  ASSERT_NE(exits, std::string::npos) << r.Out;
  // The block runs from its heading to the first blank line, so a key named elsewhere in the help
  // does not count. With no blank line after it the length is clamped and the block reaches the
  // end of the text.
  const std::string keyBlock = r.Out.substr(keys, r.Out.find("\n\n", keys) - keys);
  // The Russian label is expected untransliterated, so this test needs a UTF-8 locale; in the C
  // locale the help says "Pokazat opisanie" instead.
  for (const char* key : {"Enter", "Esc", "Tab", "Alt-X", "F2", "PgUp", "PgDn", "Alt+Enter", "F11", "double", "wheel",
                          "Ctrl-C", "Показать описание"})
    EXPECT_NE(keyBlock.find(key), std::string::npos) << key;
  // Relies on the environment section coming before the exit codes: in the other order the
  // unsigned difference would wrap and the block would run to the end of the help.
  const std::string envBlock = r.Out.substr(env, exits - env);
  for (const char* var : {"COLORTERM", "VZT_WINDOW_DRAW", "DISPLAY", "WAYLAND_DISPLAY", "TERM"})
    EXPECT_NE(envBlock.find(var), std::string::npos) << var;
  const std::string exitBlock = r.Out.substr(exits);
  // The newline and two blanks tie a digit to the start of a line, and the blank after it keeps
  // "1" from matching the line for 128+N.
  for (const char* code : {"\n  0 ", "\n  1 ", "\n  2 ", "128+N"})
    EXPECT_NE(exitBlock.find(code), std::string::npos) << code;
}

}  // namespace
