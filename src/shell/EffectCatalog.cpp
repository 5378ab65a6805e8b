/*
 * Holds the process-wide registry of effects and of their numbered variants, and runs both.
 * UnitEffectCatalog has to come before any RegisterEffect call, which inserts through the
 * catalogue pointer untested. Registration order fixes the positions Entry takes, and
 * EffectsOfGroup keeps that order within a group. Variants are tied to entries only by file name.
 */
#include "shell/EffectCatalog.h"

#include "shell/ArchiveFormat.h"
#include "vga/Cp866.h"

namespace shell {
namespace {

tv::TCollection* Catalog = nullptr;
// Registered with the catalogue, after every entry.
std::vector<TTryVariant> Variants;
const TTryVariant* Running = nullptr;

// Slot 0 is blank because group numbers start at 1.
const tv::TString<170> GroupNames[GroupCount + 1] = {
    {},
    "Базовые эффекты."_866,
    "Синусоидальные эффекты"_866,
    "Элементы 3D графики"_866,
    "Комбинированные эффекты"_866,
    "Таблички перехода"_866,
};

const TEffectItem& ItemAt(int Index, const tv::TCollection& List) {
  return *static_cast<const TEffectItem*>(List.At(Index));
}

}  // namespace

TEffectItem::TEffectItem(std::string_view AFileName, EffectProc AProc, int16_t AGroup, std::string_view ADescription)
    : FileName(AFileName), Proc(AProc), Group(AGroup), Description(ADescription) {}

tv::TCollection* EffectCatalog() { return Catalog; }

void UnitEffectCatalog() {
  delete Catalog;
  Catalog = new tv::TCollection(1, 1);
  Variants.clear();
}

void DoneEffectCatalog() {
  delete Catalog;
  Catalog = nullptr;
}

int EntryCount() { return Catalog ? Catalog->Count() : 0; }

// Catalog is dereferenced here, so Index must stay below EntryCount(), which is 0 without a
// catalogue.
const TEffectItem& Entry(int Index) { return ItemAt(Index, *Catalog); }

tv::TCollection* EffectsOfGroup(int16_t Group) {
  auto* result = new tv::TCollection(1, 1);
  for (int i = 0; i < EntryCount(); ++i) {
    const TEffectItem& e = Entry(i);
    // The list gets items of its own, so the caller can dispose of it and leave the catalogue's
    // items alone.
    if (e.Group == Group) result->Insert(new TEffectItem(e.FileName, e.Proc, e.Group, e.Description));
  }
  return result;
}

void RunEffectAt(int Index, const tv::TCollection& List) { ItemAt(Index, List).Proc(); }

// The result points into Variants: a later RegisterTry may move the elements, and
// UnitEffectCatalog clears them.
const TTryVariant* FindTry(std::string_view FileName, int Try) {
  for (const TTryVariant& v : Variants)
    if (v.Try == Try && SameEntryName(v.FileName, FileName)) return &v;
  return nullptr;
}

int TryCount(std::string_view FileName) {
  int n = 0;
  for (const TTryVariant& v : Variants) n += SameEntryName(v.FileName, FileName);
  return n;
}

void RunTry(const TTryVariant& Variant) {
  // The destructor resets Running even when an exception leaves Proc, so RunningTry never reports
  // a variant that has ended.
  struct TRunning {
    explicit TRunning(const TTryVariant& v) { Running = &v; }
    ~TRunning() { Running = nullptr; }
  } running(Variant);
  Variant.Proc();
}

const TTryVariant* RunningTry() { return Running; }

std::string_view FileNameOf(int Index, const tv::TCollection& List) { return ItemAt(Index, List).FileName; }

std::string_view DescriptionOf(int Index, const tv::TCollection& List) { return ItemAt(Index, List).Description; }

std::string_view GroupName(int Group) {
  // Group 0 and numbers past GroupCount give an empty name.
  return Group >= 1 && Group <= GroupCount ? GroupNames[Group].View() : std::string_view{};
}

}  // namespace shell

// The modules call it from their start-up steps (declared for them by the
// demo base).
void RegisterEffect(std::string_view FileName, shell::EffectProc Proc, int16_t Group, std::string_view Description) {
  shell::EffectCatalog()->Insert(new shell::TEffectItem(FileName, Proc, Group, Description));
}

// The build's variants of the Try items call it from their start-up steps.
void RegisterTry(std::string_view FileName, int Try, shell::EffectProc Proc, std::string_view Label) {
  shell::Variants.push_back({std::string(FileName), Try, Proc, std::string(Label)});
}
