// The build's archive packer, vzt_pack: conversion to CP866 with CR LF,
// refusal of characters CP866 lacks, and --list / --extract.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "ArchiveFixture.h"
#include "shell/Archive.h"

using namespace archivetest;

namespace {

// Runs the built vzt_pack as a separate process and judges it by its exit code, its output and the
// bytes it leaves on disk. RunPacker starts it for each test. Packed archives are read back both
// through shell::TArchiveDir and through the packer's own options, while the damaged ones are put
// together by hand. The packer is looked for beside VZT_BINARY, so it must be built before these
// tests run.
const std::string Packer = (std::filesystem::path(VZT_BINARY).parent_path() / "vzt_pack").string();

struct TResult {
  // The code is -1 when the command could not be started or did not exit normally.
  int Exit;
  std::string Output;  // stdout and stderr
};

// The arguments go through a shell, so callers put paths in single quotes.
TResult RunPacker(const std::string& args) {
  TResult r{-1, ""};
  FILE* p = ::popen(("'" + Packer + "' " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
  const int status = ::pclose(p);
  // pclose returns a wait status, not the exit code, and WEXITSTATUS has meaning only after a
  // normal exit.
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(ArchivePackTest, PacksCp866WithCrLfAndExtractsItBack) {
  TTempDir dir;
  struct {
    const char* Name;
    std::string Utf8, Packed;
  } sources[] = {
      {"DEMOVGA.cpp", "// Пламя\n\tx = 1;\n", "// \x8F\xAB\xA0\xAC\xEF\r\n\tx = 1;\r\n"},
      {"FIRE.cpp", "a\r\nb", "a\r\nb"},                  // no final break: none is added
      {"LENS.cpp", "a\r\rb\n\n", "a\r\n\r\nb\r\n\r\n"},  // lone CRs are line ends too
      {"EMPTY.cpp", "", ""},
  };
  std::string args;
  // The order of the arguments becomes the order of the entries, which the loop below relies on
  // when it compares by index.
  for (const auto& s : sources) {
    WriteBytes(dir.File(s.Name), s.Utf8);
    args += " '" + dir.File(s.Name) + "'";
  }
  const std::string archive = dir.File("ZYVATROV.DAT");
  ASSERT_EQ(RunPacker("--pack '" + archive + "'" + args).Exit, 0);

  auto d = shell::TArchiveDir::Init(archive, tv::stOpenRead);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->EntryCount, 4);
  const TResult list = RunPacker("--list '" + archive + "'");
  EXPECT_EQ(list.Exit, 0);
  for (int i = 0; i < 4; ++i) {
    const std::string name = std::filesystem::path(sources[i].Name).stem().string();
    EXPECT_EQ(d->Names[i].View(), name);
    // The stored size counts packed bytes: DEMOVGA's 22 bytes of UTF-8 become 19, as five letters
    // shrink to one byte each and two line ends grow by one.
    EXPECT_EQ(d->Sizes[i], int32_t(sources[i].Packed.size())) << name;
    EXPECT_NE(list.Output.find(name), std::string::npos);
    const std::string out = dir.File(name + ".out");
    ASSERT_EQ(RunPacker("--extract " + name + " '" + archive + "' '" + out + "'").Exit, 0) << name;
    EXPECT_EQ(ReadBytes(out), sources[i].Packed) << name;
  }
  // A name in small letters finds FIRE, and without an output path the text goes to stdout. Since
  // stderr is captured too, equality shows that nothing else is printed.
  const TResult toStdout = RunPacker("--extract fire '" + archive + "'");
  EXPECT_EQ(toStdout.Exit, 0);
  EXPECT_EQ(toStdout.Output, "a\r\nb");
  EXPECT_NE(RunPacker("--extract NOSUCH '" + archive + "'").Exit, 0);
}

TEST(ArchivePackTest, RefusesWhatTheArchiveCannotHoldAndKeepsTheOldArchive) {
  TTempDir dir;
  const std::string archive = dir.File("ZYVATROV.DAT");
  WriteBytes(archive, "previous");
  struct {
    const char* File;
    std::string Text;
    std::string Message;
  } cases[] = {
      {"EURO.cpp", "ok\nok\nprice 5 \xE2\x82\xAC\n", "EURO.cpp:3: character U+20AC"},
      {"BROKEN.cpp", "ok\n\xC3(\n", "BROKEN.cpp:2: not valid UTF-8"},
      {"NAMEWAYTOOLONG.cpp", "x", "1 to 12 characters"},
  };
  for (const auto& c : cases) {
    WriteBytes(dir.File(c.File), c.Text);
    const TResult r = RunPacker("--pack '" + archive + "' '" + dir.File(c.File) + "'");
    EXPECT_NE(r.Exit, 0) << c.File;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
    EXPECT_EQ(ReadBytes(archive), "previous") << c.File;
  }
  // The four files are the old archive and the three sources.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 4);  // no temporary left
}

TEST(ArchivePackTest, ListRefusesADamagedArchive) {
  TTempDir dir;
  const std::string archive = dir.File("BAD.DAT");
  // The directory takes 2 + 2 * 21 = 44 bytes, so FIRE's text fills bytes 44 to 46, while LENS
  // points to 1000 in a file of 47.
  const std::string plain = PlainArchive(2, {{"FIRE", 2 + 2 * 21, 3}, {"LENS", 1000, 5}}, "abc");
  // Record 2 starts at byte 23, so 30 bytes keep only 7 of its 21.
  WriteBytes(archive, Scrambled(plain.substr(0, 30)));  // cut inside record 2
  EXPECT_NE(RunPacker("--list '" + archive + "'").Output.find("cut short"), std::string::npos);
  WriteBytes(archive, Scrambled(plain));
  const TResult list = RunPacker("--list '" + archive + "'");
  EXPECT_NE(list.Output.find("outside the file"), std::string::npos);
  EXPECT_NE(RunPacker("--extract LENS '" + archive + "'").Exit, 0);
  // The bad LENS record does not stop a sound entry from being extracted.
  EXPECT_EQ(RunPacker("--extract FIRE '" + archive + "'").Output, "abc");
}

}  // namespace
