// The framework's object basics: TObject, length-limited strings, NewStr and
// DisposeStr, and TCollection, the growable list of pointers that owns its
// items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The root of the object model.  The destructor is the virtual Done.
class TObject {
 public:
  virtual ~TObject() = default;
};

// A length-prefixed CP866 string of fixed capacity; a longer text keeps its
// first Capacity characters.
template <std::size_t Capacity>
class TString {
 public:
  static_assert(Capacity <= 255);
  TString() = default;
  TString(std::string_view s) { Assign(s); }  // NOLINT: assignment from text
  TString& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  void Assign(std::string_view s) {
    len_ = static_cast<uint8_t>(s.size() < Capacity ? s.size() : Capacity);
    for (std::size_t i = 0; i < len_; ++i) data_[i] = s[i];
  }
  std::string_view View() const { return {data_, len_}; }
  operator std::string_view() const { return View(); }  // NOLINT
  std::size_t Length() const { return len_; }

 private:
  uint8_t len_ = 0;
  char data_[Capacity]{};
};

// A heap copy of a string; NewStr of an empty text gives nullptr, as the
// framework always did, and DisposeStr accepts nullptr.
using PString = std::string*;
PString NewStr(std::string_view s);
void DisposeStr(PString p);

// Run-time errors of collections.
constexpr int coIndexError = 213;
constexpr int coOverflow = 214;
constexpr int MaxCollectionSize = 16380;

class TCollection : public TObject {
 public:
  TCollection(int aLimit, int aDelta);
  ~TCollection() override;  // frees every item (FreeAll), then the list

  int Count() const { return static_cast<int>(items_.size()); }
  int Limit() const { return limit_; }
  int Delta() const { return delta_; }

  void* At(int index) const;  // error 213 outside 0..Count-1
  void AtInsert(int index, void* item);
  void AtDelete(int index);  // removes without freeing
  void Insert(void* item) { AtInsert(Count(), item); }
  void FreeAll();
  void DeleteAll() { items_.clear(); }
  void SetLimit(int aLimit);

  // Disposes one item; the default treats it as a TObject.  A class that
  // overrides it calls FreeAll in its own destructor: by the time this
  // destructor runs, virtual calls no longer reach the override.
  virtual void FreeItem(void* item);

  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

 private:
  // Room grows geometrically underneath the limit, so a collection filled
  // one item at a time with delta 1 is not copied once per item.
  std::vector<void*> items_;
  int limit_ = 0;
  int delta_ = 0;
};

}  // namespace tv
