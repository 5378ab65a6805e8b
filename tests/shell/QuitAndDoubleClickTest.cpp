// The catalogue on the headless host: Alt-X ends the program from every
// screen, every entry takes the key that ends it, and a double click or
// Space on an entry runs it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "host/Headless.h"
#include "host/KeyScript.h"
#include "program/Program.h"
#include "vga/Adapter.h"
#include "vga/Cp866.h"
#include "vga/Keyboard.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
  int Code = -1;
  bool ScriptDone = false;  // the script ran out, rather than the program ending first
  uint64_t Frames = 0;      // frames of effects that ran
  std::string Screen;       // when the script ran out
};

TRun RunScript(std::string_view keys) {
  program::StartUnits();
  std::string error;
  const auto script = host::ParseKeyScript(keys, error);
  EXPECT_TRUE(script) << error;
  host::HeadlessHost h;
  h.SetScript(script.value_or(std::vector<host::ScriptItem>{}));
  TRun r;
  h.OnScriptDone = [&] {
    r.ScriptDone = true;
    const vga::TextCell* cells = vga::TextScreen();
    for (int i = 0; i < 80 * 25; ++i) vga::AppendUtf8(r.Screen, vga::Cp866GlyphToUnicode(cells[i].Char));
  };
  const vga::ScopedHost scope(&h);
  r.Code = program::RunCatalog();
  r.Frames = h.Frames();
  return r;
}

// The catalogue as `vzt --list` gives it: each entry's group and its place
// in the group's list, in catalogue order.
struct TListed {
  int Group = 0;
  int Position = 0;
  std::string Name;
};

std::vector<TListed> ListedEntries() {
  std::vector<TListed> entries;
  FILE* p = popen(VZT_BINARY " --list", "r");
  if (!p) return entries;
  int counts[16] = {};
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    TListed e;
    char name[64];
    if (std::sscanf(line, "%d\t%63[^\t]", &e.Group, name) != 2 || e.Group < 1 || e.Group > 15) continue;
    e.Name = name;
    e.Position = counts[e.Group]++;
    entries.push_back(e);
  }
  pclose(p);
  return entries;
}

// The keys that open an entry's group from the notice and focus the entry.
std::string KeysToFocus(const TListed& e) {
  std::string keys = "Enter";
  for (int i = 1; i < e.Group; ++i) keys += " Down";
  keys += " Enter";
  for (int i = 0; i < e.Position; ++i) keys += " Down";
  return keys;
}

// In a directory of its own with the program's archive, so that the
// source window opens and F2 has somewhere to write.
class CatalogueKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("vzt-keys-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::copy_file(fs::path(VZT_BINARY).parent_path() / "ZYVATROV.DAT", dir_ / "ZYVATROV.DAT");
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path old_, dir_;
};

TEST_F(CatalogueKeys, AltXEndsTheProgramFromEveryScreen) {
  const struct {
    const char* Screen;
    std::string Keys;  // to get there
    const char* Shows;
    bool Edited = false;  // a different DEMOVGA stands in the directory
  } cases[] = {
      {"the notice", "", "Внимание"},
      {"the group menu", "Enter", "Таблички перехода"},
      {"the group dialog", "Enter Enter", "Список эффектов"},
      {"the source window", "Enter Enter Tab Tab Enter", "// DEMOVGA - the base module"},
      {"F2's question", "Enter Enter Tab Tab Enter F2", "Заменить его текстом эффекта?", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Screen);
    fs::remove(dir_ / "DEMOVGA");
    if (c.Edited) std::ofstream(dir_ / "DEMOVGA") << "edited\r\n";
    // The screen is there...
    const TRun there = RunScript(c.Keys);
    ASSERT_NE(there.Screen.find(c.Shows), std::string::npos) << there.Screen;
    // ...and Alt-X on it ends the program at once, exit code 0, with keys
    // still waiting in the script.
    const TRun quit = RunScript(c.Keys + " Alt-X Enter Enter Tab Tab Enter");
    EXPECT_EQ(quit.Code, 0);
    EXPECT_FALSE(quit.ScriptDone) << "the program went on after Alt-X\n" << quit.Screen;
    if (c.Edited) {
      std::ifstream in(dir_ / "DEMOVGA");
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "edited\r\n") << "Alt-X is no yes";
    }
  }
}

// The wave figure reads every waiting key before it ends: it takes the one
// key of its run and leaves the rest of the script to the catalogue, also
// once the script is used up (where it used to get an Esc for ever).
TEST_F(CatalogueKeys, AnEffectThatDrainsTheKeysTakesOnlyItsOwn) {
  const std::string wavefig = "Enter Down Down Enter End Enter";  // group 3's last entry
  const TRun rest = RunScript(wavefig + " Esc Enter");
  EXPECT_GT(rest.Frames, 0u);
  EXPECT_EQ(rest.Code, 0);
  // Esc closed the dialog, Enter opened group 3 again: its list shows.
  EXPECT_NE(rest.Screen.find("Базовая 3D графика"), std::string::npos) << rest.Screen;
  const TRun end = RunScript(wavefig);
  EXPECT_GT(end.Frames, 0u);
  EXPECT_EQ(end.Code, 0);
}

// The key that ends an effect is the effect's: left unread, the group
// dialog would take the Esc as well and close.
TEST_F(CatalogueKeys, EveryEntryTakesTheKeyThatEndsIt) {
  const std::vector<TListed> entries = ListedEntries();
  ASSERT_GE(entries.size(), 30u) << "vzt --list gave too few entries";
  for (const TListed& e : entries) {
    SCOPED_TRACE(e.Name);
    const TRun r = RunScript(KeysToFocus(e) + " Enter Esc");
    EXPECT_GT(r.Frames, 0u) << "the entry did not run";
    EXPECT_TRUE(r.ScriptDone) << "the program ended";
    EXPECT_NE(r.Screen.find("Список эффектов"), std::string::npos)
        << "the Esc that ended " << e.Name << " closed the group dialog too";
  }
}

TEST_F(CatalogueKeys, ADoubleClickOnAnEntryRunsIt) {
  // Group 1's dialog lists entry i on screen row 4 + i; entry 1 is the fire.
  const TRun once = RunScript("Enter Enter Click:20,5");
  EXPECT_EQ(once.Frames, 0u) << "one click only focuses";
  const TRun twice = RunScript("Enter Enter Click:20,5 Click:20,5");
  EXPECT_EQ(twice.Frames, 0u) << "two clicks a second apart are no double click";
  const TRun dbl = RunScript("Enter Enter DoubleClick:20,5 Esc");
  EXPECT_GT(dbl.Frames, 0u) << "the double click did not run the entry";
  EXPECT_NE(dbl.Screen.find("Список эффектов"), std::string::npos) << "the dialog is back afterwards";
  // On no entry (the list's empty rows, below group 5's three), nothing runs.
  const TRun empty = RunScript("Enter Down Down Down Down Enter DoubleClick:20,15");
  EXPECT_EQ(empty.Frames, 0u);
}

}  // namespace
