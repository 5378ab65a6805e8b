/*
 * Implements the heap strings and the growable pointer list of the framework, where inserting
 * raises the limit by delta_ when it is reached, AtDelete only unlinks an item, and FreeAll
 * disposes of each one through FreeItem.
 */
#include "tv/Objects.h"

#include <algorithm>
#include <cstring>

#include "vga/Runtime.h"

namespace tv {

PString NewStr(std::string_view s) { return s.empty() ? nullptr : new std::string(s); }
void DisposeStr(PString p) { delete p; }

TCollection::TCollection(int aLimit, int aDelta) : delta_(aDelta) { SetLimit(aLimit); }

TCollection::~TCollection() {
  // FreeAll comes first, because SetLimit does not go below Count and would release nothing while
  // items remain.
  FreeAll();
  SetLimit(0);
}

void* TCollection::At(int index) const {
  if (index < 0 || index >= Count()) vga::RunError(coIndexError);
  return items_[index];
}

void TCollection::AtInsert(int index, void* item) {
  if (index < 0 || index > Count()) vga::RunError(coIndexError);
  // With a delta_ of 0, or at MaxCollectionSize, the limit cannot grow and the insert ends in
  // coOverflow.
  if (Count() == limit_) {
    SetLimit(limit_ + delta_);
    if (Count() == limit_) vga::RunError(coOverflow);
  }
  items_.insert(items_.begin() + index, item);
}

void TCollection::AtDelete(int index) {
  if (index < 0 || index >= Count()) vga::RunError(coIndexError);
  items_.erase(items_.begin() + index);
}

void TCollection::FreeAll() {
  // Each item leaves the list before it is freed, so a FreeItem that fails
  // leaves no dangling pointer behind.
  while (!items_.empty()) {
    void* item = items_.back();
    items_.pop_back();
    FreeItem(item);
  }
}

void TCollection::SetLimit(int aLimit) {
  aLimit = std::clamp(aLimit, Count(), MaxCollectionSize);
  if (aLimit == limit_) return;
  limit_ = aLimit;
  if (limit_ == 0) {
    items_.clear();
    items_.shrink_to_fit();
  } else if (static_cast<std::size_t>(limit_) > items_.capacity()) {
    // Capacity doubles at least, up to the maximum: with room for 8 and a limit of 9, 16 are
    // reserved.
    items_.reserve(std::min<std::size_t>(std::max<std::size_t>(limit_, 2 * items_.capacity()), MaxCollectionSize));
  }
}

void TCollection::FreeItem(void* item) { delete static_cast<TObject*>(item); }

}  // namespace tv
