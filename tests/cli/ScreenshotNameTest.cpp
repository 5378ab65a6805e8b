// The text screen's screenshot has one name: the file the capture makes is
// the one --help, the man page's source and the README name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

#include "cli/Capture.h"
#include "cli/RunVzt.h"
#include "host/Picture.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a wrong source path shows up as a
// failed search in the test.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ScreenshotName, TheTextScreensShotIsVztDateTimeEverywhere) {
  const fs::path dir = fs::temp_directory_path() / ("vzt-shotname-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const vga::Screen p;  // a text screen
  cli::FileCapture capture(dir.string());
  std::string note;
  ASSERT_TRUE(capture.Shot("", 0, p, note)) << note;
  fs::remove_all(dir);
  EXPECT_TRUE(std::regex_match(note, std::regex("saved vzt-[0-9]{8}-[0-9]{6}\\.png"))) << note;

  const std::string help = clitest::Vzt("--help").Out;
  const std::string readme = Read(fs::path(VZT_SOURCE_DIR) / "README.md");
  const std::string man = Read(fs::path(VZT_SOURCE_DIR) / "packaging" / "vzt.h2m");
  for (const auto* text : {&help, &readme}) {
    EXPECT_NE(text->find("vzt-DATE-TIME.png"), std::string::npos);
    EXPECT_FALSE(std::regex_search(*text, std::regex("vzt-(TIME|DATE)\\.png")));
  }
  EXPECT_NE(man.find("vzt\\-DATE\\-TIME.png"), std::string::npos) << "the man page names it otherwise";
}

}  // namespace
