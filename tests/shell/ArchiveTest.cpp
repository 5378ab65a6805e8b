// The source archive: name comparison, lookups, entry streams, damaged
// archives, and the archive the build packs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "ArchiveFixture.h"
#include "program/Program.h"
#include "shell/Archive.h"
#include "shell/EffectCatalog.h"
#include "shell/TextLines.h"
#include "vga/Cp866.h"

using namespace archivetest;
using shell::ArchiveDir;
using shell::ArchiveKey;
using shell::TArchiveDir;
using shell::TArchiveEntry;

namespace {

struct TCompareCase {
  std::string_view A, B;
  bool IgnoreCase;
  int Result;
};

constexpr TCompareCase CompareCases[] = {
    {"fire", "FIRE", true, 0},
    {"FIR", "FIRE", true, 0},  // a name equals every longer name it starts
    {"FIRE", "FIR", true, 0},
    {"XCIR", "XLAT", true, -9},  // c (99) against l (108)
    {"", "FIRE", true, 0},
    {"FIRE", "", true, 0},
    {"fire", "FIRE", false, 'f' - 'F'},
    {"\x80\x8F\x90\x9F", "\xA0\xAF\xE0\xEF", true, 0},  // А П Р Я against а п р я
    {"\xF0\xF2\xF4", "\xF1\xF3\xF5", true, 0},          // Ё Є Ї against ё є ї
    {"\x81", "\xA0", true, 1},                          // Б folds to б (161), one above а
    {"\xF6", "\xF7", true, -1},                         // 246 and up are not folded: Ў stays apart from ў
    {"\xFF", "\xFE", true, 1},
    {"\xFF", "\x01", true, 254},  // bytes are unsigned
    {"1", "A", true, '1' - 'a'},  // below 65 unchanged, A folded
    {"@", "`", true, '@' - '`'},
    {"a", "[", true, 'a' - '['},  // inside 65..245 but not a letter: itself
};

TEST(CompareNamesTest, FoldsOnlyCapitalsOver65To245) {
  for (const TCompareCase& c : CompareCases)
    EXPECT_EQ(shell::CompareNames(c.A, c.B, c.IgnoreCase), c.Result)
        << '"' << vga::Cp866ToUtf8(c.A) << "\" vs \"" << vga::Cp866ToUtf8(c.B) << '"';
}

// The capitals and their small letters, spelled out; every other byte of
// 65..245 folds to itself.
TEST(CompareNamesTest, CaseFoldTableMapsCapitalsToSmallLetters) {
  constexpr std::string_view Capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁЄЇ"_866;
  constexpr std::string_view Smalls = "abcdefghijklmnopqrstuvwxyzабвгдежзийклмнопрстуфхцчшщъыьэюяёєї"_866;
  static_assert(Capitals.size() == 61 && Smalls.size() == 61);
  for (int c = 65; c <= 245; ++c) {
    const std::size_t at = Capitals.find(static_cast<char>(c));
    const int expected = at == std::string_view::npos ? c : static_cast<uint8_t>(Smalls[at]);
    EXPECT_EQ(shell::CaseFoldTable[c - 65], expected) << c;
  }
}

TEST(ArchiveLookupTest, NoRecordsWhenEntryCountIsBelowOne) {
  for (int16_t count : {int16_t(0), int16_t(-1), int16_t(-32768)}) {
    TTempDir dir;
    // The records are there, but a count below 1 means none are read.
    TOpenArchive archive(dir, PlainArchive(count, {{"FIRE", 44, 1}, {"LENS", 45, 1}}, "ab"));
    ASSERT_NE(ArchiveDir, nullptr);
    EXPECT_EQ(ArchiveDir->EntryCount, 0) << count;
    EXPECT_EQ(shell::FindOffset("FIRE", ArchiveDir), -1);
    EXPECT_EQ(shell::FindSize("", ArchiveDir), -1);
    EXPECT_EQ(TArchiveEntry::Init("FIRE"), nullptr);
  }
}

TEST(ArchiveLookupTest, FirstMatchingRecordWins) {
  TTempDir dir;
  TOpenArchive archive(dir, PlainArchiveOf({{"DEMOVGA", "d"}, {"FIR", "short"}, {"FIRE", "long"}, {"fire", "small"}}));
  ASSERT_NE(ArchiveDir, nullptr);
  ASSERT_EQ(ArchiveDir->EntryCount, 4);
  const int32_t first = 2 + 4 * 21;
  EXPECT_EQ(shell::FindOffset("", ArchiveDir), first);  // the empty name finds the first entry
  EXPECT_EQ(shell::FindSize("", ArchiveDir), 1);
  // "FIR" is a prefix of "FIRE", so it is the first record equal to "FIRE".
  EXPECT_EQ(shell::FindOffset("FIRE", ArchiveDir), first + 1);
  EXPECT_EQ(shell::FindSize("fire", ArchiveDir), 5);
  EXPECT_EQ(shell::FindOffset("LENS", ArchiveDir), -1);
  EXPECT_EQ(shell::FindOffset("FIRE", nullptr), -1);
}

TEST(ArchiveLookupTest, NameLengthByteAbove12KeepsTwelveCharacters) {
  TTempDir dir;
  TOpenArchive archive(dir, PlainArchive(1, {{"ABCDEFGHIJKLMNOP", 23, 1, 255}}, "x"));
  ASSERT_NE(ArchiveDir, nullptr);
  EXPECT_EQ(ArchiveDir->Names[0].View(), "ABCDEFGHIJKL");
}

TEST(ArchiveEntryTest, ReadsExactPlainTextWithItsOwnHandle) {
  const std::string demo = "program Demo;\r\n\tbegin\r\n";
  using namespace std::string_literals;
  const std::string fire = "\x8F\xAB\xA0\xAC\xEF\r\n\x7F\xFF\x00\x0D end."s;  // any byte, the key's too
  TTempDir dir;
  TOpenArchive archive(dir, PlainArchiveOf({{"DEMOVGA", demo}, {"FIRE", fire}}));
  auto a = TArchiveEntry::Init("fire");
  auto b = TArchiveEntry::Init("DEMOVGA");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetPos(), 0);
  EXPECT_EQ(a->GetSize(), int32_t(fire.size()));
  EXPECT_EQ(a->Base, int32_t(2 + 2 * 21 + demo.size()));
  EXPECT_EQ(ReadEntry(*a, fire.size()), fire);
  EXPECT_EQ(a->GetPos(), int32_t(fire.size()));
  EXPECT_EQ(a->Status, tv::stOk);
  // Reading one entry does not move another or the directory's handle.
  EXPECT_EQ(b->GetPos(), 0);
  a->Seek(3);
  EXPECT_EQ(a->GetPos(), 3);
  EXPECT_EQ(ReadEntry(*a, 2), fire.substr(3, 2));
  // Reads are not bounded by the entry: past its end come the next bytes.
  EXPECT_EQ(ReadEntry(*b, demo.size() + 3), demo + fire.substr(0, 3));
  EXPECT_EQ(b->Status, tv::stOk);
}

TEST(ArchiveEntryTest, ShortReadGivesZerosBeforeUnscramblingAndStops) {
  TTempDir dir;
  // The last entry claims 6 bytes; the file holds 2 of them.
  TOpenArchive archive(dir, PlainArchive(1, {{"FIRE", 23, 6}}, "AB"));
  auto e = TArchiveEntry::Init("FIRE");
  ASSERT_NE(e, nullptr);
  const std::string key(1, static_cast<char>(ArchiveKey));
  EXPECT_EQ(ReadEntry(*e, 5), "AB" + key + key + key);
  EXPECT_EQ(e->Status, tv::stReadError);
  EXPECT_EQ(e->GetPos(), -1 - 23);
  EXPECT_EQ(e->GetSize(), 6);
  e->Seek(0);
  EXPECT_EQ(ReadEntry(*e, 2), key + key);  // dead: zeros, wherever one seeks
  EXPECT_EQ(e->GetPos(), -1 - 23);
}

TEST(ArchiveEntryTest, MissingArchiveOrNameGivesNoStream) {
  TTempDir dir;
  EXPECT_EQ(TArchiveDir::Init(dir.File("ZYVATROV.DAT"), tv::stOpenRead), nullptr);
  shell::DoneArchive();
  EXPECT_EQ(TArchiveEntry::Init("FIRE"), nullptr);
  TOpenArchive archive(dir, PlainArchiveOf({{"FIRE", "x"}}));
  EXPECT_EQ(TArchiveEntry::Init("LENS"), nullptr);
}

// The entries are read from the file opened at start-up, whatever its name
// leads to later: another archive put in its place (whose offsets the
// directory loaded would misread), the file removed, or a FIFO, whose open
// would wait for a writer for ever.  A child process with an alarm keeps a
// hang from holding the suite.
TEST(ArchiveEntryTest, EntriesAreReadFromTheFileOpenedAtStartUp) {
  enum Replacement { Another, Removed, Fifo };
  for (const Replacement r : {Another, Removed, Fifo}) {
    SCOPED_TRACE(r);
    TTempDir dir;
    const TOpenArchive archive(dir, PlainArchiveOf({{"FIRE", "the text read at start-up"}}));
    const std::string other = dir.File("OTHER.DAT");
    WriteBytes(other, Scrambled(PlainArchiveOf({{"LONGER", "0123456789"}, {"FIRE", "another text"}})));
    std::filesystem::remove(archive.Path);
    if (r == Another) std::filesystem::rename(other, archive.Path);
    if (r == Fifo) {
      ASSERT_EQ(mkfifo(archive.Path.c_str(), 0600), 0);
    }
    const pid_t child = fork();
    if (child == 0) {
      alarm(10);
      auto e = TArchiveEntry::Init("FIRE");
      _exit(e && ReadEntry(*e, 25) == "the text read at start-up" && e->Status == tv::stOk ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the entry hung (ended by signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the entry did not read the text of the file opened at start-up";
  }
}

// At start-up, too, only a regular file is opened: a FIFO or a directory
// given as the archive is refused at once.
TEST(ArchiveDirTest, OnlyARegularFileIsOpened) {
  TTempDir dir;
  ASSERT_EQ(mkfifo(dir.File("FIFO.DAT").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("DIR.DAT"));
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    const bool refused = TArchiveDir::Init(dir.File("FIFO.DAT"), tv::stOpenRead) == nullptr &&
                         TArchiveDir::Init(dir.File("DIR.DAT"), tv::stOpenRead) == nullptr;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "opening a FIFO as the archive hung";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ArchiveDirTest, OtherOpenModesLoadNothing) {
  TTempDir dir;
  WriteBytes(dir.File("A.DAT"), Scrambled(PlainArchiveOf({{"FIRE", "x"}})));
  auto d = TArchiveDir::Init(dir.File("A.DAT"), tv::stOpen);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->EntryCount, 0);
  // Write scrambles what it stores and leaves the caller's bytes alone.
  char bytes[] = "FI";
  d->Seek(0);
  d->Write(bytes, 2);
  EXPECT_STREQ(bytes, "FI");
  EXPECT_EQ(ReadBytes(dir.File("A.DAT")).substr(0, 2), Scrambled("FI"));
}

// --- Damaged and hostile archives.

struct TDamagedCase {
  const char* What;
  std::string Plain;
  int16_t EntryCount;
};

// Names of one width, so that none is a prefix of another.
std::string Name(int i) {
  char s[8];
  std::snprintf(s, sizeof s, "E%03d", i);
  return s;
}

std::vector<TRecord> Records(int n) {
  std::vector<TRecord> r;
  for (int i = 0; i < n; ++i) r.push_back({Name(i + 1), 1000 + i, 1});
  return r;
}

TEST(ArchiveDamageTest, DirectoryIsCutToWholeRecordsAndAtMost200) {
  const std::string three = PlainArchive(3, Records(3));
  const TDamagedCase cases[] = {
      {"empty file", "", 0},
      {"count cut short", std::string(1, '\x03'), 0},
      {"cut inside record 3", three.substr(0, three.size() - 5), 2},
      {"cut after record 2", three.substr(0, 2 + 2 * 21), 2},
      {"count 250 over 5 records", PlainArchive(250, Records(5)), 5},
      {"count 201 over 201 records", PlainArchive(201, Records(201)), 200},
      {"count 32767 over 300 records", PlainArchive(32767, Records(300)), 200},
  };
  for (const TDamagedCase& c : cases) {
    TTempDir dir;
    TOpenArchive archive(dir, c.Plain);
    ASSERT_NE(ArchiveDir, nullptr) << c.What;
    EXPECT_EQ(ArchiveDir->EntryCount, c.EntryCount) << c.What;
    if (c.EntryCount > 0) {
      EXPECT_EQ(ArchiveDir->Names[c.EntryCount - 1].View(), Name(c.EntryCount)) << c.What;
      EXPECT_EQ(shell::FindOffset(Name(c.EntryCount), ArchiveDir), 1000 + c.EntryCount - 1) << c.What;
    }
    EXPECT_EQ(shell::FindOffset(Name(c.EntryCount + 1), ArchiveDir), -1) << c.What;
  }
}

// The source window's read of an entry: lines until its end or an error.
std::vector<std::string> ReadLines(TArchiveEntry& e) {
  std::vector<std::string> lines;
  while (e.GetPos() < e.GetSize() && e.Status == tv::stOk) lines.emplace_back(shell::ReadTextLine(e).View());
  return lines;
}

TEST(ArchiveDamageTest, HostileOffsetsAndSizesEndInTheErrorState) {
  // The text "A\r\nBC" lies at offset 107, the file's last 5 bytes.
  const int32_t text = 2 + 5 * 21;
  const std::string plain = PlainArchive(5,
                                         {{"NEGOFF", -5, 10},
                                          {"HUGEOFF", 0x7FFFFFF0, 0x7FFFFFFF},
                                          {"HUGESIZE", text, 0x7FFFFFFF},
                                          {"NEGSIZE", text, -7},
                                          {"PAST", text + 100, 3}},
                                         "A\r\nBC");
  TTempDir dir;
  TOpenArchive archive(dir, plain);
  ASSERT_EQ(ArchiveDir->EntryCount, 5);

  auto neg = TArchiveEntry::Init("NEGOFF");
  ASSERT_NE(neg, nullptr);
  EXPECT_EQ(neg->Status, tv::stError);  // no seek before the start of a file
  EXPECT_TRUE(ReadLines(*neg).size() <= 1);

  for (const char* name : {"HUGEOFF", "PAST"}) {
    auto e = TArchiveEntry::Init(name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetPos(), 0) << name;
    const std::vector<std::string> lines = ReadLines(*e);
    EXPECT_EQ(e->Status, tv::stReadError) << name;
    // Past the end the reads deliver the key, a CR, so the line is empty.
    EXPECT_EQ(lines, std::vector<std::string>{""}) << name;
  }

  // A size far beyond the file: the real text, then the reading stops.
  auto huge = TArchiveEntry::Init("HUGESIZE");
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(ReadLines(*huge), (std::vector<std::string>{"A", "BC"}));
  EXPECT_EQ(huge->Status, tv::stReadError);

  auto negSize = TArchiveEntry::Init("NEGSIZE");
  ASSERT_NE(negSize, nullptr);
  EXPECT_TRUE(ReadLines(*negSize).empty());
}

// --- The archive the build packs beside the program.

std::filesystem::path SourceOf(std::string_view name) {
  for (const auto& f : std::filesystem::recursive_directory_iterator(std::filesystem::path(VZT_SOURCE_DIR) / "src"))
    if (f.path().filename() == std::string(name) + ".cpp") return f.path();
  return {};
}

TEST(BuiltArchiveTest, HoldsEveryModuleInCatalogueOrderAsCp866WithCrLf) {
  const auto path = std::filesystem::path(VZT_BINARY).parent_path() / "ZYVATROV.DAT";
  shell::DoneArchive();
  ArchiveDir = TArchiveDir::Init(path.string(), tv::stOpenRead).release();
  ASSERT_NE(ArchiveDir, nullptr) << path;
  program::StartUnits();
  const tv::TCollection& catalog = *shell::EffectCatalog();
  ASSERT_EQ(ArchiveDir->EntryCount, catalog.Count());
  for (int i = 0; i < catalog.Count(); ++i) {
    const std::string_view name = shell::FileNameOf(i, catalog);
    EXPECT_EQ(ArchiveDir->Names[i].View(), name);
    const auto source = SourceOf(name);
    ASSERT_FALSE(source.empty()) << name;
    std::string expected;
    for (char c : vga::Utf8ToCp866(ReadBytes(source.string()))) {
      if (c == '\n') expected += '\r';
      expected += c;
    }
    auto e = TArchiveEntry::Init(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->Base, ArchiveDir->Offsets[i]);
    ASSERT_EQ(e->GetSize(), int32_t(expected.size())) << name;
    EXPECT_EQ(ReadEntry(*e, expected.size()), expected) << name;
    EXPECT_EQ(e->Status, tv::stOk);
  }
  shell::DoneEffectCatalog();
  shell::DoneArchive();
}

TEST(ArchivePathTest, PrefersTheCurrentDirectory) {
  TTempDir dir;
  const auto old = std::filesystem::current_path();
  WriteBytes(dir.File("ZYVATROV.DAT"), Scrambled(PlainArchiveOf({{"FIRE", "x"}})));
  std::filesystem::current_path(dir.Path);
  const std::string found = shell::ArchivePath();
  shell::UnitArchive();
  const bool loaded = ArchiveDir != nullptr && ArchiveDir->EntryCount == 1;
  auto e = TArchiveEntry::Init("FIRE");
  // The entry opens the resolved path, not the name: the directory may change.
  std::filesystem::current_path(old);
  EXPECT_EQ(std::filesystem::path(found), std::filesystem::canonical(dir.Path / "ZYVATROV.DAT"));
  EXPECT_TRUE(loaded);
  EXPECT_NE(e, nullptr);
  shell::DoneArchive();
}

}  // namespace

// A FIFO, a directory or an unreadable file of the archive's name in the
// current directory is passed over at once, never opened (a FIFO's open
// would wait for a writer forever).  Each runs in a child that an alarm ends.
TEST(ArchivePathTest, OnlyAReadableRegularFileCounts) {
  const struct {
    const char* What;
    std::function<void(const std::string&)> Make;
  } cases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TTempDir dir;
    c.Make(dir.File("ZYVATROV.DAT"));
    const pid_t child = fork();
    if (child == 0) {
      alarm(30);  // a hang guard, generous for a loaded machine
      std::filesystem::current_path(dir.Path);
      const std::string found = shell::ArchivePath();
      shell::UnitArchive();
      _exit(found.find(dir.Path.string()) == std::string::npos && ArchiveDir == nullptr ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "start-up hung on the archive's name";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the " << c.What << " was taken for the archive";
  }
}
