// The packer keeps every archived line within what the source window shows:
// 78 columns, a tab counted as the 8 spaces the reader makes of it, a
// Cyrillic letter as one column.  A wider line stops the build, naming the
// file and the line, and leaves no archive behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ArchiveFixture.h"

using namespace archivetest;

namespace {

const std::string Packer = (std::filesystem::path(VZT_BINARY).parent_path() / "vzt_pack").string();

struct TResult {
  int Exit;
  std::string Output;
};

TResult Pack(const std::string& archive, const std::string& source) {
  TResult r{-1, ""};
  FILE* p = ::popen(("'" + Packer + "' --pack '" + archive + "' '" + source + "' 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
  const int status = ::pclose(p);
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ArchiveWidthTest, ALineWiderThanTheWindowStopsTheBuildAtItsLine) {
  const struct {
    const char* What;
    std::string Text;
    int WideLine;  // 0: packs
    int Columns;
  } cases[] = {
      {"78 columns fit", "a\n" + std::string(78, 'x') + "\n", 0, 0},
      {"79 do not", "a\nb\n" + std::string(79, 'x') + "\nc\n", 3, 79},
      {"the last line without a break", "a\n" + std::string(80, 'x'), 2, 80},
      {"a CR LF line", "a\r\n" + std::string(79, 'x') + "\r\n", 2, 79},
      // The reader makes a tab 8 spaces wherever it stands.
      {"tabs count 8", "\t" + std::string(70, 'x') + "\n", 0, 0},
      {"tabs count 8, one over", "x\t" + std::string(70, 'x') + "\n", 1, 79},
      {"ten tabs are 80 columns", std::string(10, '\t') + "\n", 1, 80},
      // Letters of code page 866 are one column each, not their UTF-8 bytes.
      {"78 Cyrillic letters fit", Repeat("ж", 78) + "\n", 0, 0},
      {"79 do not", "// " + Repeat("ж", 76) + "\n", 1, 79},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TTempDir dir;
    const std::string source = dir.File("WIDE.cpp"), archive = dir.File("ZYVATROV.DAT");
    WriteBytes(source, c.Text);
    const TResult r = Pack(archive, source);
    if (c.WideLine == 0) {
      EXPECT_EQ(r.Exit, 0) << r.Output;
      EXPECT_TRUE(std::filesystem::exists(archive));
      continue;
    }
    EXPECT_NE(r.Exit, 0);
    EXPECT_NE(r.Output.find(source + ":" + std::to_string(c.WideLine) + ": line is " + std::to_string(c.Columns) +
                            " columns wide"),
              std::string::npos)
        << r.Output;
    EXPECT_FALSE(std::filesystem::exists(archive));
  }
}

}  // namespace
