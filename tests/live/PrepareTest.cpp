// The one rule that prepares a saved source for the compiler: the start-up
// step, the code page, the file an editor mangled, the #line, the reading.
#include "live/Prepare.h"
#include "live/SourceFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/TempFiles.h"
#include "vga/Cp866.h"

namespace fs = std::filesystem;

namespace {

// Runs the live preparation functions over tables of cases and compares their results and
// messages. The first tests hand strings to UnitName, SourceAsUtf8, MangledLetters and LineName.
// The Folder tests write real files into a temporary folder and call ReadSourceFile and
// PrepareSource, whose copies and refusals show the same rules applied together. Expected copies
// are compared byte for byte, so line ends and code pages count.
std::string Read(const fs::path& p) { return support::ReadBytes(p.string()); }

// Binary mode lets CR LF and code page 866 bytes reach the disk unchanged. The unnamed stream
// closes at the end of the statement, so the file is complete when a test goes on to read it.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Each test gets a new folder, so names such as FIRE and DEMOVGA from one test cannot change what
// another finds beside its source.
class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vzt-prepare-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST(UnitName, IsTheFirstStartUpStepOfTheSource) {
  // A step counts only with a name longer than "Unit", empty parentheses and the brace on the same
  // line; blanks before the brace do no harm. In the third case UnitA takes a parameter, so the
  // search goes on and finds UnitB.
  struct Case {
    const char* Source;
    const char* Unit;  // nullptr: none
  } cases[] = {
      {"void UnitFIRE() { RegisterEffect(); }", "UnitFIRE"},
      {"static void UnitX_1()   {", "UnitX_1"},
      {"void UnitA(int) {}\nvoid UnitB() {", "UnitB"},
      {"void Unit() {", nullptr},
      {"void UnitA()\n{", nullptr},
      {"void UnitA() ;", nullptr},
      {"void UnitA(", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto unit = live::UnitName(c.Source);
    // value_or turns a missing name into a readable mismatch instead of reading an empty optional.
    if (c.Unit) EXPECT_EQ(unit.value_or("(none)"), c.Unit) << c.Source;
    else EXPECT_FALSE(unit) << c.Source;
  }
}

TEST(UnitName, ReadsAHugeNameWithoutRecursion) {
  // A matcher that calls itself once per character could run out of stack on these 50,004
  // characters.
  const std::string name = "Unit" + std::string(50000, 'A');
  EXPECT_EQ(live::UnitName("int x;\nvoid " + name + "() {\n}\n").value_or(""), name);
  // The parenthesis is never closed, so the long run of blanks must end in no name.
  EXPECT_FALSE(live::UnitName("void " + name + "(" + std::string(100000, ' ')));
}

TEST(SourceAsUtf8, TakesRussianLettersOnceWhateverTheCodePage) {
  // One line ends in LF and the other in CR LF, so the comparisons also show that line ends are
  // kept.
  const std::string utf8 = "// Огонь: пламя\nint x;\r\n";
  const std::string cp866 = vga::Utf8ToCp866(utf8);
  // If both encodings gave the same bytes, the code page 866 check below would prove nothing.
  ASSERT_NE(cp866, utf8);
  EXPECT_EQ(live::SourceAsUtf8(utf8), utf8);
  EXPECT_EQ(live::SourceAsUtf8(cp866), utf8);
  EXPECT_EQ(live::SourceAsUtf8("int x;\n"), "int x;\n");
}

TEST(MangledLetters, OneLineWithTheFileAndTheLine) {
  // These are the UTF-8 bytes of U+FFFD, the character put in place of bytes that could not be
  // decoded.
  const std::string fffd = "\xEF\xBF\xBD";
  const std::string russian = "Пламя";
  struct Case {
    std::string Text;
    const char* Starts;  // nullptr: not mangled
  } cases[] = {
      {"int x;\n// " + fffd + fffd + "\n", "FIRE:2: "},
      // The letters replaced, and the file then saved in code page 866.
      {"// " + vga::Utf8ToCp866(russian) + "\n\n// " + fffd + "\n", "FIRE:3: "},
      // UTF-8 letters typed into a code page 866 file: the line of the
      // first letter that is no UTF-8 is named.
      {"// " + russian + "\n// " + vga::Utf8ToCp866(russian) + "\n", "FIRE:2: "},
      {"// " + vga::Utf8ToCp866(russian) + "\n// " + russian + "\n", "FIRE:1: "},
      {"// " + russian + "\n", nullptr},
      {"// " + vga::Utf8ToCp866("Пламя ╔═╗ ░▒▓ ─┐") + "\n", nullptr},
      {"int x;\n", nullptr},
  };
  for (const Case& c : cases) {
    // Text wholly in one encoding passes, frames and shades of code page 866 included. A
    // replacement character or a mix of the two encodings gives a message, with lines counted from
    // 1.
    const auto said = live::MangledLetters("FIRE", c.Text);
    if (!c.Starts) {
      EXPECT_FALSE(said) << *said;
      continue;
    }
    ASSERT_TRUE(said) << c.Text;
    EXPECT_TRUE(said->starts_with(c.Starts)) << *said;
    EXPECT_EQ(said->find('\n'), std::string::npos) << *said;
    EXPECT_NE(said->find("save"), std::string::npos) << *said;
  }
}

TEST(MangledLetters, NoSourceOfTheCatalogueInEitherCodePage) {
  int sources = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(VZT_SOURCE_DIR) / "src/effects")) {
    if (e.path().extension() != ".cpp") continue;
    ++sources;
    const std::string text = Read(e.path());
    EXPECT_FALSE(live::MangledLetters("S", text)) << e.path();
    EXPECT_FALSE(live::MangledLetters("S", vga::Utf8ToCp866(text))) << e.path();
  }
  // Without a lower bound, a folder holding no sources would let the loop check nothing and still
  // pass.
  EXPECT_GT(sources, 30);
}

TEST(LineName, EscapesWhatWouldEndOrBreakTheString) {
  // Control bytes become three octal digits: LF is 10, so \012, and 0x7F is 127, so \177. An octal
  // escape ends after three digits, so a digit that follows in the path cannot join it. UTF-8
  // letters pass unchanged.
  struct Case {
    const char* Path;
    const char* Line;
  } cases[] = {
      {"plain/FIRE", "plain/FIRE"},
      {"a\"b\\c", "a\\\"b\\\\c"},
      {"one\ntwo\r\tthree\x7F", "one\\012two\\015\\011three\\177"},
      {"Огонь/FIRE", "Огонь/FIRE"},
  };
  for (const Case& c : cases) EXPECT_EQ(live::LineName(c.Path), c.Line);
}

TEST_F(Folder, ReadSourceTakesOnlyARegularFileOfAFewMegabytes) {
  Write(dir_ / "FIRE", "int x;\n");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  { std::ofstream big(dir_ / "big"); }
  // Growing the empty file gives a size one byte over the limit without writing megabytes.
  fs::resize_file(dir_ / "big", live::SourceLimit + 1);
  struct Case {
    std::string Path;
    const char* Says;  // nullptr: read
  } cases[] = {
      {(dir_ / "FIRE").string(), nullptr},          {(dir_ / "fifo").string(), "a FIFO, not a source file"},
      {"/dev/zero", "a character device"},          {(dir_ / "folder").string(), "a directory"},
      {(dir_ / "big").string(), "read up to 4 MB"}, {(dir_ / "none").string(), "No such file"},
  };
  // A FIFO nobody writes would block an open or a read for ever.
  ::alarm(10);
  for (const Case& c : cases) {
    std::string bytes, error;
    // An unhandled alarm ends the process, so a blocked call here stops the run instead of holding
    // it.
    const bool read = live::ReadSourceFile(c.Path, bytes, error);
    if (!c.Says) {
      EXPECT_TRUE(read) << error;
      EXPECT_EQ(bytes, "int x;\n");
    } else {
      EXPECT_FALSE(read) << c.Path;
      EXPECT_NE(error.find(c.Says), std::string::npos) << error;
      EXPECT_TRUE(error.starts_with(c.Path)) << error;
    }
  }
  ::alarm(0);
}

TEST_F(Folder, PrepareSourceBuildsInTheDemovgaBesideItButNotItself) {
  const std::string fire = vga::Utf8ToCp866("// Огонь\r\nvoid UnitFIRE() {\r\n}\r\n");
  const std::string base = "void UnitDEMOVGA() {\n}\n";
  Write(dir_ / "FIRE", fire);
  Write(dir_ / "DEMOVGA", base);
  const std::string stem = (dir_ / "b").string();
  // FIRE gives two copies, its own first and then DEMOVGA's; DEMOVGA gives just one. Each opens
  // with a #line naming the saved file, so compiler messages point there and not to the copy, and
  // the text after it is UTF-8.
  struct Case {
    const char* Name;
    const char* Unit;
    std::vector<std::string> Copies;
  } cases[] = {
      {"FIRE",
       "UnitFIRE",
       {"#line 1 \"" + (dir_ / "FIRE").string() + "\"\n" + vga::Cp866ToUtf8(fire),
        "#line 1 \"" + (dir_ / "DEMOVGA").string() + "\"\n" + base}},
      {"DEMOVGA", "UnitDEMOVGA", {"#line 1 \"" + (dir_ / "DEMOVGA").string() + "\"\n" + base}},
  };
  for (const Case& c : cases) {
    live::PreparedSource p;
    std::string error;
    ASSERT_EQ(live::PrepareSource((dir_ / c.Name).string(), stem, p, error), live::Prepared::Ready) << error;
    EXPECT_EQ(p.Unit, c.Unit);
    // The loop below indexes both lists by k, so their lengths must agree first.
    ASSERT_EQ(p.Files.size(), c.Copies.size()) << c.Name;
    for (std::size_t k = 0; k < p.Files.size(); ++k) EXPECT_EQ(Read(p.Files[k]), c.Copies[k]) << c.Name;
  }
}

TEST_F(Folder, PrepareSourceRefusesWhatItCannotUseInOneLine) {
  Write(dir_ / "NOSTEP", "int main() {}\n");
  Write(dir_ / "MANGLED", "void UnitM() {\n// \xEF\xBF\xBD\n}\n");
  fs::create_directory(dir_ / "sub");
  Write(dir_ / "sub/FIRE", "void UnitFIRE() {}\n");
  // FIRE in this folder is sound by itself; the mangled DEMOVGA beside it causes the refusal, and
  // the message names that file. The subfolder keeps it away from the other two cases.
  Write(dir_ / "sub/DEMOVGA", "// \xEF\xBF\xBD\n");
  struct Case {
    fs::path Source;
    const char* Says;
  } cases[] = {
      {dir_ / "NOSTEP", "no start-up step"},
      {dir_ / "MANGLED", "MANGLED:2: "},
      {dir_ / "sub/FIRE", "DEMOVGA:1: "},
  };
  for (const Case& c : cases) {
    live::PreparedSource p;
    std::string error;
    EXPECT_EQ(live::PrepareSource(c.Source.string(), (dir_ / "b").string(), p, error), live::Prepared::BadSource);
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(p.Files.empty());
  }
  // A refusal leaves no copy under the stem for a compiler to pick up.
  EXPECT_FALSE(fs::exists(dir_ / "b-source.cpp"));
}

}  // namespace
