// Pins a hash of chosen frames of every effect, so that an optimisation
// cannot silently change a picture.  Every pinned frame was looked at as a
// PNG (`vzt --render NAME --frame N --png F.png`) before its hash went in.
//
// A frame is rendered in a child process: a fresh program, with module state
// as at program start, exactly as the command line renders it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "effects/FrameHash.h"

namespace testing_fx {

// A row as the test's name shows it (found by the name's own namespace).
void PrintTo(const PinnedFrame& row, std::ostream* os) {
  *os << row.Name << " frame " << row.Frame << " run " << row.Repeat;
}

vga::Screen RenderOrDie(const std::string& name, uint64_t frame, int repeat) {
  program::RenderRequest request;
  request.Frame = frame;
  request.Repeat = repeat;
  const auto f = program::RenderEntry(name, request);
  if (!f) {
    ADD_FAILURE() << "no catalogue entry " << name;
    return {};
  }
  return *f;
}

namespace {

// Renders in a forked child so that every row starts from a fresh program.
uint64_t HashInChild(const PinnedFrame& row) {
  const uint64_t h = HashInFreshProcess([&] { return HashFrame(RenderOrDie(row.Name, row.Frame, row.Repeat)); });
  EXPECT_NE(h, 0u) << row.Name << " frame " << row.Frame << " did not render";
  return h;
}

class FrameHash : public ::testing::TestWithParam<PinnedFrame> {};

TEST_P(FrameHash, IsPinned) {
  const PinnedFrame& row = GetParam();
  char expected[32];
  char actual[32];
  const uint64_t h = HashInChild(row);
  std::snprintf(expected, sizeof expected, "0x%016llx", static_cast<unsigned long long>(row.Hash));
  std::snprintf(actual, sizeof actual, "0x%016llx", static_cast<unsigned long long>(h));
  EXPECT_STREQ(actual, expected) << row.Name << " frame " << row.Frame << " run " << row.Repeat;
}

INSTANTIATE_TEST_SUITE_P(Effects, FrameHash, ::testing::ValuesIn(Pinned),
                         [](const ::testing::TestParamInfo<PinnedFrame>& info) {
                           return std::string(info.param.Name) + "_frame" + std::to_string(info.param.Frame) + "_run" +
                                  std::to_string(info.param.Repeat);
                         });

}  // namespace
}  // namespace testing_fx
