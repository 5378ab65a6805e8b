// The effect catalogue: registration order, group copies, capacities.
#include <gtest/gtest.h>

#include "program/Program.h"
#include "shell/EffectCatalog.h"
#include "vga/Cp866.h"
#include "DEMOVGA.h"
#include "vga/Runtime.h"

namespace {

// Keeps its value from one test to the next, so a test that checks it sets it to zero first.
int Runs = 0;
void CountRun() { ++Runs; }

class EffectCatalogTest : public ::testing::Test {
 protected:
  // The tests register into the one catalogue that shell::EffectCatalog() returns, so the units
  // are started anew on both sides of each test.
  void SetUp() override { program::StartUnits(); }
  void TearDown() override { program::StartUnits(); }
};

std::vector<std::string> Names(const tv::TCollection& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.emplace_back(shell::FileNameOf(i, list));
  return names;
}

TEST_F(EffectCatalogTest, DemoBaseRegistersFirst) {
  const tv::TCollection& catalog = *shell::EffectCatalog();
  ASSERT_GE(catalog.Count(), 1);
  EXPECT_EQ(shell::FileNameOf(0, catalog), "DEMOVGA");
  EXPECT_EQ(vga::Cp866ToUtf8(shell::DescriptionOf(0, catalog)),
            "DEMOVGA : Базовый модуль для построения демок в 320x200x256!!!");
}

// The group may already hold entries of the program itself, so only the last two names are
// compared. B2 goes in between A3 and C3 but belongs to group 2, so it must not stand between
// them.
TEST_F(EffectCatalogTest, GroupsAreCopiesInRegistrationOrder) {
  RegisterEffect("A3", CountRun, 3, "first of three");
  RegisterEffect("B2", CountRun, 2, "two");
  RegisterEffect("C3", CountRun, 3, "second of three");
  tv::TCollection* three = shell::EffectsOfGroup(3);
  tv::TCollection* again = shell::EffectsOfGroup(3);
  const auto names = Names(*three);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "A3");
  EXPECT_EQ(names.back(), "C3");
  EXPECT_NE(three->At(0), again->At(0));  // new copies every call
  // Taken before the delete: freeing one group list must leave the catalogue and the other list
  // whole.
  const int catalogCount = shell::EffectCatalog()->Count();
  delete three;
  EXPECT_EQ(shell::EffectCatalog()->Count(), catalogCount);
  EXPECT_EQ(Names(*again), names);
  Runs = 0;
  // The last entry is C3, so a count of 1 shows that the copy carries its procedure along with its
  // texts.
  shell::RunEffectAt(again->Count() - 1, *again);
  EXPECT_EQ(Runs, 1);
  delete again;
}

TEST_F(EffectCatalogTest, GroupOutsideOneToFiveIsEmpty) {
  // 0 and 6 lie just outside the valid range 1 to 5. The result is still a list, empty, which the
  // caller deletes.
  for (const int16_t g : {int16_t{0}, int16_t{6}, int16_t{-1}}) {
    tv::TCollection* list = shell::EffectsOfGroup(g);
    EXPECT_EQ(list->Count(), 0) << g;
    delete list;
  }
}

TEST_F(EffectCatalogTest, LongTextsAreCutAndTrailingSpacesKept) {
  // 16 letters, of which the first 12 (A to L) are kept; the description of 100 is cut to 80.
  const std::string longName = "ABCDEFGHIJKLMNOP";
  const std::string longText(100, 'x');
  RegisterEffect(longName, CountRun, 1, longText);
  RegisterEffect("SHADEBOB", CountRun, 1, "Shade Bobs ");
  const tv::TCollection& catalog = *shell::EffectCatalog();
  const int n = catalog.Count();
  EXPECT_EQ(shell::FileNameOf(n - 2, catalog), "ABCDEFGHIJKL");
  EXPECT_EQ(shell::DescriptionOf(n - 2, catalog), std::string(80, 'x'));
  EXPECT_EQ(shell::DescriptionOf(n - 1, catalog), "Shade Bobs ");
}

TEST_F(EffectCatalogTest, AnIndexOutsideTheListIsError213) {
  const tv::TCollection& catalog = *shell::EffectCatalog();
  // Valid indexes run from 0 to Count() - 1, so these are the nearest misses on either side.
  for (const int index : {-1, catalog.Count()}) {
    try {
      shell::FileNameOf(index, catalog);
      FAIL() << index;
    } catch (const vga::RunTimeError& e) {
      EXPECT_EQ(e.Code(), 213);
    }
  }
}

TEST_F(EffectCatalogTest, GroupCaptions) {
  EXPECT_EQ(vga::Cp866ToUtf8(shell::GroupName(1)), "Базовые эффекты.");
  EXPECT_EQ(vga::Cp866ToUtf8(shell::GroupName(4)), "Комбинированные эффекты");
  EXPECT_EQ(vga::Cp866ToUtf8(shell::GroupName(5)), "Таблички перехода");
}

TEST(Collection, GrowsByDeltaAndOverflowsAt16380) {
  // Starts with room for one item and grows by one, so the inserts keep enlarging it up to the
  // limit.
  tv::TCollection c(1, 1);
  static int dummy;
  for (int i = 0; i < tv::MaxCollectionSize; ++i) c.Insert(&dummy);
  EXPECT_EQ(c.Count(), 16380);
  try {
    c.Insert(&dummy);
    FAIL();
  } catch (const vga::RunTimeError& e) {
    EXPECT_EQ(e.Code(), 214);
  }
  c.DeleteAll();  // the items are not objects: do not free them
}

}  // namespace
