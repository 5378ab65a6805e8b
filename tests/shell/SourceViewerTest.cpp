// The source window: what it collects from an entry, what it shows, what F2
// writes, and how a failed save is reported.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "program/Program.h"
#include "host/Headless.h"
#include "host/KeyScript.h"
#include "shell/Archive.h"
#include "shell/ArchiveFixture.h"
#include "shell/SourceWindowFixture.h"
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
using sourcewindow::Show;
using sourcewindow::TShown;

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
      // A tab is 8 spaces wherever it stands.
      {"\tX\r\nab\tc\r\n", {"        X", "ab        c"}, "        X \r\nab        c \r\n \r\n"},
      // A 300-character line comes as 254 and 46, both shown (cut at the border).
      {line300 + "\r\n",
       {std::string(78, 'x'), std::string(46, 'x')},
       std::string(254, 'x') + " \r\n" + std::string(46, 'x') + " \r\n \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Text.substr(0, 20)));
    std::filesystem::remove(dir_.File("NOTE"));  // a new file: no question
    const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", c.Text}}));
    // Enter closes the message that says where the text went.
    const TShown shown = Show("NOTE", "F2 Enter");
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

// An entry that cannot be read whole never replaces a file: F2 says why and
// the file stays as it was.
TEST_F(SourceViewerTest, F2KeepsTheFileWhenTheEntryCouldNotBeReadWhole) {
  using archivetest::PlainArchive;
  const int32_t text = 2 + 21;  // where a one-record directory ends
  const struct {
    const char* What;
    std::string Archive;
  } cases[] = {
      {"size 0", PlainArchive(1, {{"NOTE", text, 0}}, "abc\r\n")},
      {"negative size", PlainArchive(1, {{"NOTE", text, -5}}, "abc\r\n")},
      {"runs past the end", PlainArchive(1, {{"NOTE", text, 4000}}, "abc\r\ndef\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    archivetest::WriteBytes(dir_.File("NOTE"), "keep\r\n");
    const TOpenArchive archive(dir_, c.Archive);
    const TShown shown = Show("NOTE", "F2");
    EXPECT_EQ(ReadBytes(dir_.File("NOTE")), "keep\r\n");
    std::string all;
    for (int y = 0; y < 25; ++y) all += shown.Row(y) + "\n";
    EXPECT_NE(all.find("прочитан не полностью"), std::string::npos) << all;
  }
}

// A text longer than a collection holds shows its first 16,380 lines and a
// message instead of ending the program with a collection overflow; F2 then
// writes nothing.
TEST_F(SourceViewerTest, TooLongATextIsCutWithAMessage) {
  std::string text;
  for (int i = 0; i < 16500; ++i) text += std::to_string(i) + "\r\n";
  const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", text}}));
  const TShown shown = Show("NOTE", "Enter End F2");
  ASSERT_TRUE(shown.WindowOpened) << shown.Row(1);
  std::string all;
  for (int y = 0; y < 25; ++y) all += shown.Row(y) + "\n";
  EXPECT_NE(all.find("║16378 "), std::string::npos) << all;  // lines 0..16379; the last is never drawn
  EXPECT_FALSE(std::filesystem::exists(dir_.File("NOTE")));
}

// Line feeds alone never end a line, so a text of them is one long read:
// the stream serves it from its read-ahead, not one system call a byte.
TEST_F(SourceViewerTest, AnEntryOfManyLineFeedsOpensAndCloses) {
  const std::size_t Size = std::size_t{16} << 20;
  const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", std::string(Size, '\n') + "end"}}));
  const TShown shown = Show("NOTE", "Down");
  ASSERT_TRUE(shown.WindowOpened) << shown.Row(1);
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

std::string Screen(const TShown& shown) {
  std::string all;
  for (int y = 0; y < 25; ++y) all += shown.Row(y) + "\n";
  return all;
}

// A file of the entry's name may be the learner's edited copy: F2 asks
// before it replaces one that differs, "No" (also Enter, Esc) keeps it.
TEST_F(SourceViewerTest, F2AsksBeforeReplacingADifferentFile) {
  const std::string edited(5000, 'z');
  const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", "A\r\n"}}));
  WriteBytes(dir_.File("NOTE"), edited);
  const std::string question = Screen(Show("NOTE", "F2"));
  EXPECT_NE(question.find("Файл NOTE уже есть, и в нём другой текст."), std::string::npos) << question;
  EXPECT_NE(question.find("Заменить его текстом эффекта?"), std::string::npos) << question;
  EXPECT_NE(question.find("Да"), std::string::npos) << question;
  EXPECT_NE(question.find("Нет"), std::string::npos) << question;
  EXPECT_EQ(ReadBytes(dir_.File("NOTE")), edited);
  for (const char* no : {"F2 Enter", "F2 Esc", "F2 Н", "F2 н"}) {
    SCOPED_TRACE(no);
    const TShown shown = Show("NOTE", no);
    EXPECT_TRUE(shown.WindowOpened);
    EXPECT_EQ(Screen(shown).find("Заменить"), std::string::npos) << Screen(shown);
    EXPECT_EQ(ReadBytes(dir_.File("NOTE")), edited);
  }
  const TShown yes = Show("NOTE", "F2 Д");
  EXPECT_EQ(ReadBytes(dir_.File("NOTE")), "A \r\n \r\n");
  // A save that works stays silent.
  const std::string said = Screen(yes);
  EXPECT_EQ(said.find("Замена файла"), std::string::npos) << said;
  EXPECT_EQ(said.find("Ошибка"), std::string::npos) << said;
}

// A file that holds just what F2 would write is left as it is, without a
// question; so F2 may be pressed again and again.
TEST_F(SourceViewerTest, F2LeavesAnUnchangedFileAlone) {
  const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", "A\r\n"}}));
  WriteBytes(dir_.File("NOTE"), "A \r\n \r\n");
  std::filesystem::last_write_time(dir_.File("NOTE"), std::filesystem::file_time_type{});
  const std::string said = Screen(Show("NOTE", "F2"));
  EXPECT_EQ(said.find("Заменить"), std::string::npos) << said;
  EXPECT_EQ(std::filesystem::last_write_time(dir_.File("NOTE")), std::filesystem::file_time_type{})
      << "the file was written again";
}

// Runs body in a child process that an alarm ends after ten seconds, so a
// hang fails the test instead of holding the suite; body's result is the
// child's exit code.
int WithinTenSeconds(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A FIFO of the entry's name (or a link to one) is not opened to compare:
// F2 goes straight to the write, which says that nobody reads it, and
// neither hangs nor asks.
TEST_F(SourceViewerTest, F2OnAFifoNamedLikeTheEntrySaysNobodyReadsIt) {
  const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", "A\r\n"}}));
  ASSERT_EQ(mkfifo(dir_.File("PIPE").c_str(), 0600), 0);
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to a FIFO" : "a FIFO");
    std::filesystem::remove(dir_.File("NOTE"));
    if (link) std::filesystem::create_symlink(dir_.File("PIPE"), dir_.File("NOTE"));
    else ASSERT_EQ(mkfifo(dir_.File("NOTE").c_str(), 0600), 0);
    const int code = WithinTenSeconds([] {
      const std::string said = Screen(Show("NOTE", "F2"));
      const bool told = said.find("Не удалось записать файл NOTE") != std::string::npos &&
                        said.find("файл никто не читает") != std::string::npos;
      return told && said.find("Заменить") == std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << (code == 128 + SIGALRM ? "F2 hung" : "F2 did not say that nobody reads the FIFO");
    EXPECT_TRUE(std::filesystem::is_fifo(dir_.File("NOTE")));
  }
}

// Another file of the entry's name is compared without reading more than
// the text and a byte: a large file differs by its size alone (the child
// that asks stays small), and one of the text's size is read to its end.
TEST_F(SourceViewerTest, F2ComparesAtMostTheTextsSizeAndAByte) {
  const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", "A\r\n"}}));
  const std::string text = "A \r\n \r\n";
  struct Case {
    const char* What;
    std::string Content;
    off_t Size;  // when not 0, the file is this large (and sparse)
    bool Asks;
  };
  const Case cases[] = {
      {"a gigabyte", "", off_t{1} << 30, true},
      {"the same size, the last byte differs", "A \r\n \r\r", 0, true},
      {"the text", text, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WriteBytes(dir_.File("NOTE"), c.Content);
    if (c.Size) std::filesystem::resize_file(dir_.File("NOTE"), static_cast<std::uintmax_t>(c.Size));
    const int code = WithinTenSeconds(
        [] { return Screen(Show("NOTE", "F2")).find("Заменить его текстом эффекта?") != std::string::npos ? 10 : 11; });
    EXPECT_EQ(code, c.Asks ? 10 : 11);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    EXPECT_LT(children.ru_maxrss, 512 * 1024) << "kilobytes at most in a child: the large file was read";
  }
}

TEST_F(SourceViewerTest, F2MayBePressedAgainAndLeavesNoTemporaryFile) {
  const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"NOTE", "A\r\n"}}));
  const TShown shown = Show("NOTE", "F2 F2 F2");
  EXPECT_TRUE(shown.WindowOpened);
  EXPECT_EQ(Screen(shown).find("Заменить"), std::string::npos) << Screen(shown);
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

// The text lines of a message box on the screen: what lies between its
// sides, without the margins.
std::vector<std::string> BoxLines(const TShown& shown) {
  const std::string side = "║";
  std::vector<std::string> lines;
  for (int y = 0; y < 25; ++y) {
    const std::string row = shown.Row(y);
    const std::size_t left = row.find(side), right = row.rfind(side);
    if (left == std::string::npos || right == left) continue;
    std::string text = row.substr(left + side.size(), right - left - side.size());
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back(text);
  }
  return lines;
}

// Where the message shows PLACE: the lines it takes from the first, which
// begins with it, so that together they are PLACE; empty when it is not
// shown whole.
std::vector<std::string> LinesOfPlace(const std::vector<std::string>& lines, const std::string& place) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || place.rfind(lines[i], 0) != 0) continue;
    std::string joined;
    for (std::size_t k = i; k < lines.size() && joined.size() < place.size(); ++k) {
      joined += lines[k];
      if (joined == place)
        return {lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(k + 1)};
    }
  }
  return {};
}

// No window, but a message: no source, and where it was looked for, each
// place whole on lines of its own wherever the tree is built.  A place
// longer than a line goes on at a '/', so no name is cut in two.
TEST_F(SourceViewerTest, MissingArchiveOrEntryIsExplained) {
  {
    const TOpenArchive archive(dir_, archivetest::PlainArchiveOf({{"OTHER", "A\r\n"}}));
    const std::string said = Screen(Show("NOTE", ""));
    EXPECT_NE(said.find("Нет исходного текста"), std::string::npos) << said;
    EXPECT_NE(said.find("Исходного текста NOTE нет в архиве"), std::string::npos) << said;
    EXPECT_NE(said.find("ZYVATROV.DAT"), std::string::npos) << said;
  }
  // Here first, then beside the program and in share/vzt beside its bin;
  // here once as it is and once deep down.
  const std::filesystem::path deep = std::filesystem::path(dir_.Path) / std::string(60, 'a') / std::string(60, 'b');
  std::filesystem::create_directories(deep);
  for (const std::filesystem::path& here : {std::filesystem::path(dir_.Path), deep}) {
    SCOPED_TRACE(here.string());
    std::filesystem::current_path(here);
    const TShown shown = Show("NOTE", "");
    const std::string said = Screen(shown);
    EXPECT_NE(said.find("архив ZYVATROV.DAT не найден"), std::string::npos) << said;
    const std::vector<std::string> places = shell::ArchivePlaces();
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0], (std::filesystem::current_path() / "ZYVATROV.DAT").string());
    EXPECT_NE(places[2].find("share/vzt/ZYVATROV.DAT"), std::string::npos) << places[2];
    const std::vector<std::string> lines = BoxLines(shown);
    for (const std::string& place : places) {
      const std::vector<std::string> at = LinesOfPlace(lines, place);
      ASSERT_FALSE(at.empty()) << place << " is not shown whole:\n" << said;
      // A line ends at a '/' (before or after it), or is all one name too
      // long for a line.
      for (std::size_t k = 0; k + 1 < at.size(); ++k)
        EXPECT_TRUE(at[k].back() == '/' || at[k + 1].front() == '/' || at[k].find('/') == std::string::npos)
            << "a name is cut at the end of a line:\n"
            << said;
    }
    EXPECT_NE(said.find("OK"), std::string::npos) << said;
  }
  // Closing the message leaves the group as it was: nothing else opens.
  const std::string closed = Screen(Show("NOTE", "Enter"));
  EXPECT_EQ(closed.find("Нет исходного текста"), std::string::npos) << closed;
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
    const std::string cmd =
        std::string(VZT_BINARY) + " --headless --keys \"" + keys + "\" --screen " + dir_.File("screen.txt");
    return std::system(cmd.c_str());
  };
  ASSERT_EQ(run("Enter Enter Tab Tab Enter"), 0);
  const std::string window = ReadBytes(dir_.File("screen.txt"));
  EXPECT_NE(window.find("╔═[■]═══ DEMOVGA : Базовый модуль для построения демок в 320x200x256!!! ═"), std::string::npos)
      << window;
  EXPECT_NE(window.find("// DEMOVGA - the base module"), std::string::npos);

  // F2 (silent when it works), then Esc for the window.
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
