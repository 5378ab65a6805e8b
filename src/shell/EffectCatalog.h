// The effect catalogue: one TEffectItem per runnable entry, in registration
// order, and the five group captions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tv/Objects.h"
#include "vga/Machine.h"

namespace shell {

using vga::EffectProc;

class TEffectItem : public tv::TObject {
 public:
  TEffectItem(std::string_view AFileName, EffectProc AProc, int16_t AGroup, std::string_view ADescription);

  tv::TString<12> FileName;
  EffectProc Proc;
  int16_t Group;
  tv::TString<80> Description;
};

// The global catalogue (nullptr before the registry's start-up step).
tv::TCollection* EffectCatalog();
// The registry's start-up step: a new, empty catalogue (limit 1, delta 1).
void UnitEffectCatalog();
// Disposes the catalogue (at program end and between fresh runs in tests).
void DoneEffectCatalog();

// The global catalogue's entries, typed: how many there are, and the one at
// Index (0 .. EntryCount() - 1), in registration order.
int EntryCount();
const TEffectItem& Entry(int Index);

// A new collection of copies of the entries of one group, in catalogue order.
tv::TCollection* EffectsOfGroup(int16_t Group);
void RunEffectAt(int Index, const tv::TCollection& List);
std::string_view FileNameOf(int Index, const tv::TCollection& List);
std::string_view DescriptionOf(int Index, const tv::TCollection& List);

// The variants of the entries' Try items, built in with the program: the
// entry's file name, the item's number, the procedure, and the overlay's
// name of the variant ("FIRE, try 2: R < 1000", CP866).
struct TTryVariant {
  std::string FileName;
  int Try;
  EffectProc Proc;
  std::string Label;
};
// The variant of item Try of entry FileName (ASCII case ignored), or nullptr.
const TTryVariant* FindTry(std::string_view FileName, int Try);
// How many variants entry FileName has.
int TryCount(std::string_view FileName);

// Runs a variant as the entry runs; while it runs, RunningTry() is it.
void RunTry(const TTryVariant& Variant);
const TTryVariant* RunningTry();

// Captions of groups 1..5 (index 0 unused), CP866.
std::string_view GroupName(int Group);
constexpr int GroupCount = 5;

}  // namespace shell

// The build's variant of a Try item registers itself with it, as an entry
// does with RegisterEffect (the variants' sources declare it for themselves).
void RegisterTry(std::string_view FileName, int Try, shell::EffectProc Proc, std::string_view Label);
