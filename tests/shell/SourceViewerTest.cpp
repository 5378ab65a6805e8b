// The source window: what it collects from an entry, what it shows, what F2
// writes, and how a failed save is reported.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "program/Program.h"
#include "host/Headless.h"
#include "host/KeyScript.h"
#include "shell/ArchiveFixture.h"
#include "support/ScreenText.h"
#include "shell/EffectCatalog.h"
#include "shell/SourceViewer.h"
#include "tv/App.h"
#include "tv/Drivers.h"
#include "vga/Adapter.h"
#include "vga/Cp866.h"
#include "DEMOVGA.h"

namespace {

using archivetest::ReadBytes;
using archivetest::TOpenArchive;
using archivetest::TTempDir;
using archivetest::WriteBytes;

void NoEffect() {}

// What the screen showed when the script ran out, and what F2 left behind.
struct TShown {
  std::vector<vga::TextCell> Cells;
  bool WindowOpened = false;
  std::string Row(int y) const { return support::ScreenRow(Cells.data(), y); }
  // The text of a source line as the window shows it (interior columns 1..78).
  std::string Line(int i) const { return Row(2 + i).substr(3, 78); }
};

// Runs ShowSource for an entry named NAME, typing keys into the window.
TShown Show(const std::string& name, const std::string& keys) {
  program::StartUnits();
  RegisterEffect(name, NoEffect, 1, "Описание"_866);
  std::string error;
  host::HeadlessHost h;
  h.SetScript(*host::ParseKeyScript(keys, error));
  TShown shown;
  h.OnScriptDone = [&] { shown.Cells.assign(vga::TextScreen(), vga::TextScreen() + 80 * 25); };
  const vga::ScopedHost scope(&h);
  tv::UnitDrivers();
  {
    tv::TApplication app;
    tv::TCollection* list = shell::EffectsOfGroup(1);
    shell::ShowSource(list->Count() - 1, *list);
    delete list;
  }
  if (shown.Cells.empty()) shown.Cells.assign(vga::TextScreen(), vga::TextScreen() + 80 * 25);
  shown.WindowOpened = shown.Row(1).find("Описание") != std::string::npos;
  return shown;
}

class SourceViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path);
  }
  void TearDown() override { std::filesystem::current_path(old_); }
  TTempDir dir_;
  std::filesystem::path old_;
};

TEST_F(SourceViewerTest, CollectsShowsAndSavesAsTheReaderDefines) {
  const std::string line300(300, 'x');
  struct Case {
    std::string Text;
    std::vector<std::string> Shown;  // the lines shown, in order; then a blank row
    std::string Saved;
  };
  const Case cases[] = {
      // The empty remainder after the final break is the last line: never shown.
      {"A\r\nB\r\n", {"A", "B"}, "A \r\nB \r\n \r\n"},
      // Without a final break the real last line does not show, but is saved.
      {"A\r\nB", {"A"}, "A \r\nB \r\n"},
      {"", {}, ""},
      // A tab is 8 spaces wherever it stands.
      {"\tX\r\nab\tc\r\n", {"        X", "ab        c"}, "        X \r\nab        c \r\n \r\n"},
      // A 300-character line comes as 254 and 46, both shown (cut at the border).
      {line300 + "\r\n", {std::string(78, 'x'), std::string(46, 'x')},
       std::string(254, 'x') + " \r\n" + std::string(46, 'x') + " \r\n \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Text.substr(0, 20)));
    const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", c.Text}}));
    const TShown shown = Show("NOTE", "F2");
    ASSERT_TRUE(shown.WindowOpened) << shown.Row(1);
    for (std::size_t i = 0; i < c.Shown.size(); ++i) {
      std::string expected = c.Shown[i];
      expected.resize(78, ' ');
      EXPECT_EQ(shown.Line(static_cast<int>(i)), expected) << i;
    }
    EXPECT_EQ(shown.Line(static_cast<int>(c.Shown.size())), std::string(78, ' '));
    EXPECT_EQ(ReadBytes(dir_.File("NOTE")), c.Saved);
  }
}

TEST_F(SourceViewerTest, WindowIsBlueAndSpansTheDesktop) {
  const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", "text\r\n"}}));
  const TShown shown = Show("NOTE", "Down");
  EXPECT_EQ(shown.Row(1).rfind("╔═[■]", 0), 0u) << shown.Row(1);
  EXPECT_EQ(shown.Row(23).rfind("╚══", 0), 0u) << shown.Row(23);
  // The text's colour is the scroller's, through the blue dialog palette:
  // yellow on blue.
  EXPECT_EQ(shown.Cells[2 * 80 + 1].Attr, 0x1E);
}

TEST_F(SourceViewerTest, F2ReplacesAnExistingFileAndMayBePressedAgain) {
  WriteBytes(dir_.File("NOTE"), std::string(5000, 'z'));
  const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", "A\r\n"}}));
  const TShown shown = Show("NOTE", "F2 F2");
  EXPECT_TRUE(shown.WindowOpened);
  EXPECT_EQ(ReadBytes(dir_.File("NOTE")), "A \r\n \r\n");
  // Nothing else was left in the directory (no temporary file).
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);  // the archive and the saved text
}

TEST_F(SourceViewerTest, FailedSaveIsShownAndTheWindowStays) {
  const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", "A\r\nB\r\n"}}));
  // /proc takes no new files, not even from root.
  std::filesystem::current_path("/proc");
  const TShown failed = Show("NOTE", "F2");
  EXPECT_TRUE(failed.WindowOpened);
  std::string all;
  for (int y = 0; y < 25; ++y) all += failed.Row(y) + "\n";
  EXPECT_NE(all.find("Ошибка"), std::string::npos) << all;
  EXPECT_NE(all.find("NOTE"), std::string::npos) << all;
  // Closing the message leaves the source window open, text intact.
  const TShown after = Show("NOTE", "F2 Enter");
  EXPECT_TRUE(after.WindowOpened);
  EXPECT_EQ(after.Line(0).substr(0, 2), "A ");
  std::string rest;
  for (int y = 0; y < 25; ++y) rest += after.Row(y) + "\n";
  EXPECT_EQ(rest.find("Ошибка"), std::string::npos) << rest;
}

TEST_F(SourceViewerTest, MissingArchiveOrEntryShowsNothing) {
  {
    const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"OTHER", "A\r\n"}}));
    EXPECT_FALSE(Show("NOTE", "F2").WindowOpened);
  }
  EXPECT_FALSE(Show("NOTE", "F2").WindowOpened);  // no archive at all
  EXPECT_FALSE(std::filesystem::exists(dir_.File("NOTE")));
}

// Through the real program: group 1, Tab to the second button, Enter, F2.
TEST_F(SourceViewerTest, ScriptedCatalogueShowsAndSavesTheDemoBaseSource) {
  auto run = [&](const std::string& keys) {
    const std::string cmd = std::string(VZT_BINARY) + " --headless --keys \"" + keys +
                            "\" --screen " + dir_.File("screen.txt");
    return std::system(cmd.c_str());
  };
  ASSERT_EQ(run("Enter Enter Tab Tab Enter"), 0);
  const std::string window = ReadBytes(dir_.File("screen.txt"));
  EXPECT_NE(window.find("╔═[■]═══ DEMOVGA : Базовый модуль для построения демок в 320x200x256!!! ═"),
            std::string::npos)
      << window;
  EXPECT_NE(window.find("// DEMOVGA - the base module"), std::string::npos);

  ASSERT_EQ(run("Enter Enter Tab Tab Enter F2 Esc"), 0);
  const std::string dialog = ReadBytes(dir_.File("screen.txt"));
  EXPECT_NE(dialog.find("Список эффектов"), std::string::npos) << dialog;

  // The saved text is the entry's, line by line, each line with the space
  // the reader appends, then CR LF.
  // The program's own archive, beside the binary.
  const auto path = std::filesystem::path(VZT_BINARY).parent_path() / "ZYVATROV.DAT";
  shell::ArchiveDir = shell::TArchiveDir::Init(path.string(), tv::stOpenRead).release();
  ASSERT_NE(shell::ArchiveDir, nullptr);
  auto entry = shell::TArchiveEntry::Init("DEMOVGA");
  ASSERT_TRUE(entry);
  const std::string plain = archivetest::ReadEntry(*entry, static_cast<std::size_t>(entry->GetSize()));
  entry.reset();
  shell::DoneArchive();
  std::string expected;
  std::size_t from = 0;
  for (std::size_t at; (at = plain.find("\r\n", from)) != std::string::npos; from = at + 2)
    expected += plain.substr(from, at - from) + " \r\n";
  expected += plain.substr(from) + " \r\n";
  EXPECT_EQ(ReadBytes(dir_.File("DEMOVGA")), expected);
}

}  // namespace
