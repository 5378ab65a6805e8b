// The source window runs a Try item's variant on its number's key.
#include <gtest/gtest.h>

#include <string>

#include "shell/ArchiveFixture.h"
#include "shell/CatalogApp.h"
#include "shell/SourceWindowFixture.h"

namespace {

int Runs = 0;
std::string RanAs;
// The overlay's name of what runs, and the entry it is of.
std::string EntryOf;
void NoteVariant() {
  ++Runs;
  RanAs = std::string(shell::RunningName());
  EntryOf = std::string(shell::FocusedEntry());
}
void OtherVariant() {}
void RegisterNoteVariants() {
  RegisterTry("NOTE", 1, OtherVariant, "NOTE, try 1: x + 1");
  RegisterTry("NOTE", 2, NoteVariant, "NOTE, try 2: x + 2");
}

TEST(SourceTryKeys, ADigitRunsThatItemsVariantNamedAndTheWindowNamesTheDigits) {
  archivetest::TTempDir dir;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path);
  {
    const archivetest::TOpenArchive archive(dir, archivetest::PlainArchiveOf({{"NOTE", "a\r\nb\r\n"}}));
    // 5 has no variant and does nothing; 2 runs item 2's, once.
    const sourcewindow::TShown s = sourcewindow::Show("NOTE", "5 2", RegisterNoteVariants);
    EXPECT_EQ(Runs, 1);
    EXPECT_EQ(RanAs, "NOTE, try 2: x + 2");
    EXPECT_EQ(EntryOf, "NOTE");
    EXPECT_EQ(shell::RunningTry(), nullptr) << "the name goes with the run";
    EXPECT_TRUE(s.WindowOpened);
    EXPECT_EQ(s.Line(0).substr(0, 2), "a ");
    // The window's bottom edge names the digits.
    EXPECT_NE(s.Row(23).find(" 1-2: запустить вариант из Try "), std::string::npos) << s.Row(23);
  }
  std::filesystem::current_path(old);
}

}  // namespace
