// The runtime: random numbers, rounding, the heap and its mark.
#include <gtest/gtest.h>

#include "host/Headless.h"
#include "vga/Runtime.h"

namespace {

// The seed and the heap are global; the reset gives the seed 0 and the empty heap that the exact
// values below count on.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { vga::ResetRuntime(); }
  void TearDown() override { vga::ResetRuntime(); }
};

TEST_F(RuntimeTest, RandomFollowsTheLinearCongruentialGenerator) {
  // From RandSeed 0 the generator gives 0, 3, 86, 20, 27, 67 for Random(100).
  std::vector<int> got;
  // The seed is stepped first, then scaled as seed * 100 / 2^32, not reduced modulo 100: the
  // second seed is 134775814, which gives 3.14, cut to 3.
  for (int i = 0; i < 6; ++i) got.push_back(vga::Random(100));
  EXPECT_EQ(got, (std::vector<int>{0, 3, 86, 20, 27, 67}));
  vga::RandSeed() = 0xFFFFFFFFu;
  // (2^32 - 1) * 134775813 + 1 wraps to 2^32 - 134775812.
  EXPECT_EQ(vga::Random(65535), 63478);
  EXPECT_EQ(vga::RandSeed(), 0xF7F77BFCu);
  EXPECT_EQ(vga::Random(0), 0);
}

TEST_F(RuntimeTest, RandomizeReadsTheTimeOfDay) {
  host::HeadlessHost headless;
  headless.SetTimeOfDay({12, 34, 56, 78});
  const vga::ScopedHost scope(&headless);
  vga::Randomize();
  // DX = second:hundredths, CX = hour:minute.
  EXPECT_EQ(vga::RandSeed(), (56u << 24 | 78u << 16 | 12u << 8 | 34u));
  // 1000 ms is one second, so just the seconds byte changes, 56 to 57.
  headless.Sleep(1000);  // the virtual clock moves the time on
  vga::Randomize();
  EXPECT_EQ(vga::RandSeed(), (57u << 24 | 78u << 16 | 12u << 8 | 34u));
}

TEST_F(RuntimeTest, RoundGoesHalvesToEvenAndTruncCuts) {
  struct Case {
    long double X;
    int32_t Round, Trunc;
  };
  // Halves beside even whole parts tell this rule from halves away from zero: 2.5 gives 2, not 3.
  // For Trunc, -2.7 gives -2, where a floor would give -3.
  const Case cases[] = {{0.5L, 0, 0},   {1.5L, 2, 1},   {2.5L, 2, 2},    {-0.5L, 0, 0},
                        {-1.5L, -2, -1}, {-2.5L, -2, -2}, {2.4999L, 2, 2}, {-2.7L, -3, -2},
                        {26.5L, 26, 26}, {16.5L, 16, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.X));
    EXPECT_EQ(vga::Round(c.X), c.Round);
    EXPECT_EQ(vga::Trunc(c.X), c.Trunc);
  }
}

TEST_F(RuntimeTest, ReleaseFreesEveryBlockSinceTheMark) {
  void* before = vga::GetMem(100);
  const vga::HeapMark mark = vga::Mark();
  vga::GetMem(1000);
  void* freed = vga::GetMem(2000);
  // Freed by hand after the mark: HeapUsed is then 100 + 1000 + 3000 = 4100, and Release must not
  // subtract these 2000 bytes again.
  vga::FreeMem(freed, 2000);
  vga::GetMem(3000);
  EXPECT_EQ(vga::HeapUsed(), 4100u);
  vga::Release(mark);
  EXPECT_EQ(vga::HeapUsed(), 100u);
  EXPECT_EQ(vga::HeapBlocks(), 1u);
  vga::FreeMem(before, 100);
  EXPECT_EQ(vga::HeapUsed(), 0u);
}

TEST_F(RuntimeTest, HeapOverflowIsRunTimeError203) {
  vga::SetHeapLimit(5000);
  vga::GetMem(4000);
  try {
    // 4000 + 1001 is one byte over 5000. The refused request takes nothing, so the 1000 below
    // still fits.
    vga::GetMem(1001);
    FAIL() << "allocation beyond the limit succeeded";
  } catch (const vga::RunTimeError& e) {
    EXPECT_EQ(e.Code(), 203);
    EXPECT_STREQ(e.what(), "Runtime error 203");
  }
  EXPECT_NO_THROW(vga::GetMem(1000));  // exactly up to the limit is fine
}

TEST_F(RuntimeTest, BlocksComeZeroedAndFreeingABadPointerIsError204) {
  auto* p = static_cast<uint8_t*>(vga::GetMem(64));
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  int local = 0;
  try {
    vga::FreeMem(&local, 4);
    FAIL();
  } catch (const vga::RunTimeError& e) {
    EXPECT_EQ(e.Code(), 204);
  }
  // The pointer is valid here, but the block was taken as 64 bytes, and FreeMem checks the size it
  // is given.
  EXPECT_THROW(vga::FreeMem(p, 65), vga::RunTimeError);  // wrong size
}

}  // namespace
