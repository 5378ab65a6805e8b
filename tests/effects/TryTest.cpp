// Every "Try:" item of every source is a fact: it applies exactly once, its
// variant is built in (a module of its own, compiled against the demo base
// as a saved source is), and the frame it names differs from the unchanged
// entry's.  A row per source; a failure names the file and the item.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "effects/FrameHash.h"
#include "effects/PinnedFrames.h"
#include "program/Catalog.h"
#include "program/Program.h"
#include "program/Render.h"
#include "shell/EffectCatalog.h"
#include "shell/TryItems.h"

namespace {

struct SourceRow {
  std::string Name, Path;
};

std::vector<SourceRow> Sources() {
  std::vector<SourceRow> rows;
  std::stringstream modules(VZT_ARCHIVE_MODULES);
  for (std::string module; std::getline(modules, module, ',');)
    rows.push_back({module.substr(module.rfind('/') + 1), std::string(VZT_SOURCE_DIR) + "/src/" + module + ".cpp"});
  return rows;
}

// The hash of one frame of the entry (try 0) or of a variant, rendered in a
// forked child: a fresh program, as `vzt --render [--try N]` renders it.
// 0 when it did not render.
uint64_t HashInChild(const std::string& name, int tryNumber, uint64_t frame) {
  return testing_fx::HashInFreshProcess([&]() -> uint64_t {
    std::string why;
    const vga::EffectProc proc = tryNumber == 0 ? program::FreshEntry(name) : program::FreshTry(name, tryNumber, why);
    if (!proc) _exit(1);
    program::RenderRequest request;
    request.Frame = frame;
    return testing_fx::HashFrame(program::RenderProc(proc, request));
  });
}

// A row as the test's name shows it.
void PrintTo(const SourceRow& row, std::ostream* os) { *os << row.Name; }

class TryItems : public ::testing::TestWithParam<SourceRow> {};

TEST_P(TryItems, ApplyOnceAreBuiltInAndChangeTheirFrame) {
  const SourceRow& row = GetParam();
  std::ifstream in(row.Path, std::ios::binary);
  ASSERT_TRUE(in) << row.Path;
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const shell::TTryList list = shell::ParseTries(source);
  for (const std::string& e : list.Errors) ADD_FAILURE() << row.Path << ": " << e;
  if (list.Errors.empty()) {
    EXPECT_FALSE(list.Items.empty()) << row.Path << " has no Try list";
  }

  program::StartUnits();
  EXPECT_EQ(shell::TryCount(row.Name), static_cast<int>(list.Items.size()))
      << row.Path << ": the build made " << shell::TryCount(row.Name) << " variants of the source's items";
  std::map<uint64_t, uint64_t> entryHash;  // by frame
  for (const shell::TTryItem& item : list.Items) {
    const std::string where = row.Path + ":" + std::to_string(item.Line) + ": Try item " + std::to_string(item.Number);
    std::string variant, error;
    if (!shell::ApplyTry(source, item, variant, error)) {
      ADD_FAILURE() << row.Path << ":" << item.Line << ": " << error;
      continue;
    }
    if (!entryHash.count(item.Frame)) entryHash[item.Frame] = HashInChild(row.Name, 0, item.Frame);
    const uint64_t changed = HashInChild(row.Name, item.Number, item.Frame);
    ASSERT_NE(entryHash[item.Frame], 0u) << row.Name << " frame " << item.Frame << " did not render";
    EXPECT_NE(changed, 0u) << where << ": the variant did not render";
    EXPECT_NE(changed, entryHash[item.Frame]) << where << ": frame " << item.Frame << " is the unchanged entry's";
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, TryItems, ::testing::ValuesIn(Sources()),
                         [](const ::testing::TestParamInfo<SourceRow>& info) { return info.param.Name; });

}  // namespace
