// Every catalogue entry run twice in one program, as `vzt --render NAME
// --repeat 2` and the catalogue run it: the second run is a run of its own.
// An entry that left the key that ended its first run unread would see it
// at the second run's first frame and end there, and --repeat 2 would give
// back the first run's picture.
#include <gtest/gtest.h>

#include <set>

#include "effects/FrameHash.h"

namespace {

TEST(EveryEntry, TheSecondRunGoesOnToTheFrameAsked) {
  const std::vector<std::string> names = program::CatalogNames();
  ASSERT_GE(names.size(), 30u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::set<int> reached;  // the runs that got to the frame (where it is taken)
    uint64_t secondEnded = 0;
    program::RenderRequest request;
    request.Frame = 60;
    request.Repeat = 2;
    request.Progress = [&](int run, uint64_t n) {
      if (n == request.Frame) reached.insert(run);
      if (run == 2) secondEnded = n;
    };
    ASSERT_TRUE(program::RenderEntry(name, request));
    EXPECT_EQ(reached, (std::set<int>{1, 2})) << "the second run ended at frame " << secondEnded;
  }
}

}  // namespace
