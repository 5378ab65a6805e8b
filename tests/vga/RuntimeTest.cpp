// The runtime: random numbers, rounding, the heap and its mark.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/Headless.h"
#include "vga/Faults.h"
#include "vga/Heap.h"
#include "vga/Runtime.h"

namespace {

// Runs each test on a freshly reset runtime, because the seed, the heap limit and the heap's
// blocks are global state. The tests count on starting from RandSeed 0 and an empty heap, and
// several end with blocks still allocated or a lowered limit.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { vga::ResetRuntime(); }
  void TearDown() override { vga::ResetRuntime(); }
};

TEST_F(RuntimeTest, RandomFollowsTheLinearCongruentialGenerator) {
  // From RandSeed 0 the generator gives 0, 3, 86, 20, 27, 67 for Random(100).
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(vga::Random(100));
  EXPECT_EQ(got, (std::vector<int>{0, 3, 86, 20, 27, 67}));
  // The expected result fits scaling the new seed to the range and keeping the high 32 bits:
  // 4160191484 * 65535 / 2^32 = 63478.5, cut to 63478.
  vga::RandSeed() = 0xFFFFFFFFu;
  // (2^32 - 1) * 134775813 + 1 wraps to 2^32 - 134775812.
  EXPECT_EQ(vga::Random(65535), 63478);
  EXPECT_EQ(vga::RandSeed(), 0xF7F77BFCu);
  EXPECT_EQ(vga::Random(0), 0);
}

TEST_F(RuntimeTest, RandomizeReadsTheTimeOfDay) {
  // Declared before the scope that holds its address, so that the scope ends first, while the host
  // still exists.
  host::HeadlessHost headless;
  headless.SetTimeOfDay({12, 34, 56, 78});
  const vga::ScopedHost scope(&headless);
  vga::Randomize();
  // DX = second:hundredths, CX = hour:minute.
  EXPECT_EQ(vga::RandSeed(), (56u << 24 | 78u << 16 | 12u << 8 | 34u));
  headless.Sleep(1000);  // the virtual clock moves the time on
  vga::Randomize();
  EXPECT_EQ(vga::RandSeed(), (57u << 24 | 78u << 16 | 12u << 8 | 34u));
}

TEST_F(RuntimeTest, RoundGoesHalvesToEvenAndTruncCuts) {
  struct Case {
    long double X;
    int32_t Round, Trunc;
  };
  // Ties go to the even neighbour, so 1.5 and 2.5 both round to 2, and 26.5 gives 26. 2.4999 is no
  // tie, and -2.7 tells rounding (-3) from cutting towards zero (-2).
  const Case cases[] = {{0.5L, 0, 0},    {1.5L, 2, 1},    {2.5L, 2, 2},    {-0.5L, 0, 0},   {-1.5L, -2, -1},
                        {-2.5L, -2, -2}, {2.4999L, 2, 2}, {-2.7L, -3, -2}, {26.5L, 26, 26}, {16.5L, 16, 16}};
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
  vga::FreeMem(freed, 2000);
  vga::GetMem(3000);
  // 100 + 1000 + 3000: the 2000 bytes already freed no longer count, and Release must cope with
  // that gap among the blocks after the mark.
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
    vga::GetMem(1001);
    FAIL() << "allocation beyond the limit succeeded";
  } catch (const vga::RunTimeError& e) {
    EXPECT_EQ(e.Code(), 203);
    EXPECT_STREQ(e.what(), "Runtime error 203");
  }
  // The refused request must not have been charged: 4000 + 1000 fits only if the 1001 bytes left
  // no trace.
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
  EXPECT_THROW(vga::FreeMem(p, 65), vga::RunTimeError);  // wrong size
}

// The error a call makes, with its sites as the report would name them.
template <typename Call>
vga::RunTimeError ErrorOf(Call call) {
  try {
    call();
  } catch (const vga::RunTimeError& e) {
    return e;
  }
  // ADD_FAILURE rather than FAIL, which returns without a value and so cannot be used in a
  // function that returns one. Code 0 then fails the caller's comparisons too.
  ADD_FAILURE() << "no run-time error";
  return vga::RunTimeError(0);
}

TEST_F(RuntimeTest, AFreeMemMistakeIs204AndNamesTheBlockAndItsLines) {
  void* p = vga::GetMem(3200);
  const vga::RunTimeError wrong = ErrorOf([&] { vga::FreeMem(p, 3000); });
  EXPECT_EQ(wrong.Code(), 204);
  // Detail keeps {0} and {1} as placeholders; the addresses they stand for are in Sites, the
  // allocation first and the earlier free second.
  EXPECT_EQ(wrong.Detail(), "FreeMem of 3,000 bytes of the block from {0}, which was given 3,200");
  EXPECT_EQ(vga::HeapBlocks(), 1u) << "a FreeMem of the wrong size freed the block";
  vga::FreeMem(p, 3200);
  const vga::RunTimeError twice = ErrorOf([&] { vga::FreeMem(p, 3200); });
  EXPECT_EQ(twice.Code(), 204);
  EXPECT_EQ(twice.Detail(), "FreeMem of the block from {0} (3,200 bytes), freed already at {1}");
  EXPECT_NE(twice.Sites()[0], 0u);
  EXPECT_NE(twice.Sites()[1], 0u);
  // An empty stack is accepted only where the heap has no guard pages.
  EXPECT_FALSE(twice.Stack().empty() && vga::HeapGuarded());
  // A block released with its mark counts as freed too; a named one says
  // its name.
  const vga::HeapMark mark = vga::Mark();
  // The block is charged and freed as 100 bytes, though its span is 65536.
  void* named = vga::GetMemSpan(100, 65536, "Virt");
  vga::Release(mark);
  EXPECT_EQ(ErrorOf([&] { vga::FreeMem(named, 100); }).Detail(), "FreeMem of Virt (100 bytes), freed already at {1}");
  auto* q = static_cast<uint8_t*>(vga::GetMem(64));
  EXPECT_EQ(ErrorOf([&] { vga::FreeMem(q + 8, 64); }).Detail(),
            "FreeMem of byte 8 of the block from {0}: FreeMem takes the pointer GetMem gave");
}

TEST_F(RuntimeTest, HeapOverflowSaysWhatWasAskedAndWhatIsLeft) {
  vga::SetHeapLimit(5000);
  vga::GetMem(4000);
  EXPECT_EQ(ErrorOf([] { vga::GetMem(1001); }).Detail(),
            "GetMem of 1,001 bytes, with 1,000 of the heap's 5,000 bytes left");
}

TEST_F(RuntimeTest, AFreedBlocksMemoryComesBackZeroed) {
  for (int round = 0; round < 3; ++round) {
    auto* p = static_cast<uint8_t*>(vga::GetMemSpan(64000, 65536));
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(p[i], 0) << "byte " << i << " in round " << round;
    // Dirties the whole span, including the 1,536 bytes past the 64,000 asked for, so the next
    // round notices if any of it is handed out again uncleared.
    std::memset(p, 0xAB, 65536);
    vga::FreeMem(p, 64000);
  }
}

// A guarded block ends where inaccessible memory begins: its last byte (its
// size rounded up to the 16 bytes a start is aligned to) is written, the
// next one stops the program with a report of the block.
TEST_F(RuntimeTest, AWritePastABlockIsReportedWithTheBlock) {
  if (!vga::HeapGuarded()) GTEST_SKIP() << "no guard pages here";
  struct Case {
    uint32_t Size, Capacity;
    const char* Name;
    // The offset written in the death test. One byte rounds up to 16, so offset 16 is the first to
    // fault; 70000 lies well beyond Virt's end.
    uint32_t FirstOutside;
    const char* Report;
  };
  const Case cases[] = {
      {1, 1, nullptr, 16, "write at byte 16 of the block from .*, which has 1 byte"},
      {3200, 3200, nullptr, 3200, "write at byte 3,200 of the block from .*, which has 3,200 bytes"},
      {64000, 64000, nullptr, 64000, "write at byte 64,000 of the block from .*, which has 64,000 bytes"},
      {65500, 65536, "Virt", 70000, "write at byte 70,000 of Virt, which has 65,536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Size);
    // Volatile, so that the compiler keeps stores nobody reads.
    auto* p = static_cast<volatile uint8_t*>(vga::GetMemSpan(c.Size, c.Capacity, c.Name));
    p[c.Capacity - 1] = 1;
    // The last byte of the rounded size: for capacity 1, (1 + 15) / 16 * 16 - 1 = 15.
    p[(c.Capacity + 15) / 16 * 16 - 1] = 1;
    // The statement runs in a child process, so neither the crash nor the installed fault reports
    // reach the later cases.
    EXPECT_DEATH(
        {
          vga::InstallFaultReports();
          p[c.FirstOutside] = 1;
        },
        c.Report);
  }
  auto* freed = static_cast<volatile uint8_t*>(vga::GetMem(256));
  vga::FreeMem(const_cast<uint8_t*>(freed), 256);
  EXPECT_DEATH(
      {
        vga::InstallFaultReports();
        (void)freed[12];
      },
      "read at byte 12 of the block from .* \\(256 bytes\\), freed at ");
}

}  // namespace
