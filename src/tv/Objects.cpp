#include "tv/Objects.h"

#include <algorithm>
#include <cstring>

#include "vga/Runtime.h"

namespace tv {

PString NewStr(std::string_view s) { return s.empty() ? nullptr : new std::string(s); }
void DisposeStr(PString p) { delete p; }

TCollection::TCollection(int aLimit, int aDelta) : delta_(aDelta) { SetLimit(aLimit); }

TCollection::~TCollection() {
  FreeAll();
  SetLimit(0);
}

void* TCollection::At(int index) const {
  if (index < 0 || index >= count_) vga::RunError(coIndexError);
  return items_[index];
}

void TCollection::AtInsert(int index, void* item) {
  if (index < 0 || index > count_) vga::RunError(coIndexError);
  if (count_ == limit_) {
    SetLimit(limit_ + delta_);
    if (count_ == limit_) vga::RunError(coOverflow);
  }
  std::memmove(items_ + index + 1, items_ + index, sizeof(void*) * (count_ - index));
  items_[index] = item;
  ++count_;
}

void TCollection::AtDelete(int index) {
  if (index < 0 || index >= count_) vga::RunError(coIndexError);
  --count_;
  std::memmove(items_ + index, items_ + index + 1, sizeof(void*) * (count_ - index));
}

void TCollection::FreeAll() {
  for (int i = 0; i < count_; ++i) FreeItem(items_[i]);
  count_ = 0;
}

void TCollection::SetLimit(int aLimit) {
  aLimit = std::clamp(aLimit, count_, MaxCollectionSize);
  if (aLimit == limit_) return;
  void** items = aLimit == 0 ? nullptr : new void*[aLimit];
  if (count_ > 0) std::memcpy(items, items_, sizeof(void*) * count_);
  delete[] items_;
  items_ = items;
  limit_ = aLimit;
}

void TCollection::FreeItem(void* item) { delete static_cast<TObject*>(item); }

}  // namespace tv
