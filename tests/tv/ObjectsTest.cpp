// The object basics: the collection's growth, order, ownership and run-time
// errors, and the strings.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tv/Objects.h"
#include "vga/Runtime.h"

namespace {

using tv::TCollection;

// An item that counts its disposals.
struct TCounted : tv::TObject {
  explicit TCounted(int id, int& disposed) : Id(id), Disposed(disposed) {}
  ~TCounted() override { ++Disposed; }
  int Id;
  int& Disposed;
};

std::vector<int> Ids(const TCollection& c) {
  std::vector<int> ids;
  for (int i = 0; i < c.Count(); ++i) ids.push_back(static_cast<TCounted*>(c.At(i))->Id);
  return ids;
}

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const vga::RunTimeError& e) {
    return e.Code();
  }
  return 0;
}

TEST(Collection, GrowsByItsDeltaAndKeepsInsertionOrder) {
  int disposed = 0;
  TCollection c(2, 3);
  EXPECT_EQ(c.Limit(), 2);
  const struct {
    int Index, Id;
    std::vector<int> Ids;
    int Limit;
  } steps[] = {
      {0, 1, {1}, 2},          {1, 2, {1, 2}, 2},          {0, 3, {3, 1, 2}, 5},  // full: the limit grows by the delta
      {2, 4, {3, 1, 4, 2}, 5}, {4, 5, {3, 1, 4, 2, 5}, 5}, {5, 6, {3, 1, 4, 2, 5, 6}, 8},
  };
  for (const auto& s : steps) {
    c.AtInsert(s.Index, new TCounted(s.Id, disposed));
    EXPECT_EQ(Ids(c), s.Ids);
    EXPECT_EQ(c.Limit(), s.Limit);
  }
  // Deleting takes an item out without disposing it.
  auto* taken = static_cast<TCounted*>(c.At(2));
  c.AtDelete(2);
  EXPECT_EQ(Ids(c), (std::vector<int>{3, 1, 2, 5, 6}));
  EXPECT_EQ(disposed, 0);
  delete taken;
  EXPECT_EQ(disposed, 1);
  // The limit never drops below the items held.
  c.SetLimit(0);
  EXPECT_EQ(c.Limit(), 5);
}

TEST(Collection, OwnsItsItems) {
  int disposed = 0;
  {
    TCollection c(4, 4);
    for (int i = 0; i < 3; ++i) c.Insert(new TCounted(i, disposed));
    c.FreeAll();
    EXPECT_EQ(disposed, 3);
    EXPECT_EQ(c.Count(), 0);
    for (int i = 0; i < 2; ++i) c.Insert(new TCounted(i, disposed));
    c.Insert(nullptr);  // disposing nothing is fine
  }
  EXPECT_EQ(disposed, 5);  // the destructor disposes what is left
  TCollection kept(4, 4);
  TCounted item(7, disposed);
  kept.Insert(&item);
  kept.DeleteAll();  // forgets them, disposes nothing
  EXPECT_EQ(kept.Count(), 0);
  EXPECT_EQ(disposed, 5);
}

TEST(Collection, BadIndexIs213AndNoRoomIs214) {
  int disposed = 0;
  TCollection c(2, 0);
  c.Insert(new TCounted(1, disposed));
  const struct {
    const char* What;
    std::function<void()> Call;
    int Error;
  } cases[] = {
      {"At(-1)", [&] { c.At(-1); }, 213},
      {"At(Count)", [&] { c.At(1); }, 213},
      {"AtInsert(Count + 1)", [&] { c.AtInsert(2, nullptr); }, 213},
      {"AtInsert(-1)", [&] { c.AtInsert(-1, nullptr); }, 213},
      {"AtDelete(Count)", [&] { c.AtDelete(1); }, 213},
      {"a third item with delta 0",
       [&] {
         c.Insert(nullptr);
         c.Insert(nullptr);
       },
       214},
  };
  for (const auto& k : cases) EXPECT_EQ(ErrorOf(k.Call), k.Error) << k.What;
  EXPECT_EQ(c.Count(), 2);

  // No collection holds more than 16,380 items, whatever its delta.
  TCollection big(16379, 100);
  for (int i = 0; i < 16380; ++i) big.Insert(nullptr);
  EXPECT_EQ(big.Limit(), 16380);
  EXPECT_EQ(ErrorOf([&] { big.Insert(nullptr); }), 214);
}

TEST(Strings, KeepTheirCapacityAndEmptyIsNil) {
  tv::TString<4> s = std::string_view("ABCDEF");
  EXPECT_EQ(s.View(), "ABCD");
  s = "xy";
  EXPECT_EQ(s.View(), "xy");
  EXPECT_EQ(s.Length(), 2u);
  EXPECT_EQ(tv::NewStr(""), nullptr);
  tv::PString p = tv::NewStr("text");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, "text");
  tv::DisposeStr(p);
  tv::DisposeStr(nullptr);
}

}  // namespace
