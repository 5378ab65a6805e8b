#include "shell/EffectCatalog.h"

#include "vga/Cp866.h"

namespace shell {
namespace {

tv::TCollection* Catalog = nullptr;

const tv::TString<170> GroupNames[GroupCount + 1] = {
    {},
    "Базовые эффекты."_866,
    "Синусоидальные эффекты"_866,
    "Элементы 3D графики"_866,
    "Комбинированные эффекты"_866,
    "Таблички перехода"_866,
};

const TEffectItem& ItemAt(int index, const tv::TCollection& list) {
  return *static_cast<const TEffectItem*>(list.At(index));
}

}  // namespace

TEffectItem::TEffectItem(std::string_view aFileName, EffectProc aProc, int16_t aGroup,
                         std::string_view aDescription)
    : FileName(aFileName), Proc(aProc), Group(aGroup), Description(aDescription) {}

tv::TCollection* EffectCatalog() { return Catalog; }

void UnitEffectCatalog() {
  delete Catalog;
  Catalog = new tv::TCollection(1, 1);
}

void DoneEffectCatalog() {
  delete Catalog;
  Catalog = nullptr;
}

int EntryCount() { return Catalog ? Catalog->Count() : 0; }

const TEffectItem& Entry(int index) { return ItemAt(index, *Catalog); }

tv::TCollection* EffectsOfGroup(int16_t group) {
  auto* result = new tv::TCollection(1, 1);
  for (int i = 0; i < EntryCount(); ++i) {
    const TEffectItem& e = Entry(i);
    if (e.Group == group) result->Insert(new TEffectItem(e.FileName, e.Proc, e.Group, e.Description));
  }
  return result;
}

void RunEffectAt(int index, const tv::TCollection& list) { ItemAt(index, list).Proc(); }

std::string_view FileNameOf(int index, const tv::TCollection& list) {
  return ItemAt(index, list).FileName;
}

std::string_view DescriptionOf(int index, const tv::TCollection& list) {
  return ItemAt(index, list).Description;
}

std::string_view GroupName(int group) {
  return group >= 1 && group <= GroupCount ? GroupNames[group].View() : std::string_view{};
}

}  // namespace shell

// The modules call it from their start-up steps (declared for them by the
// demo base).
void RegisterEffect(std::string_view FileName, shell::EffectProc Proc, int16_t Group,
                    std::string_view Description) {
  shell::EffectCatalog()->Insert(new shell::TEffectItem(FileName, Proc, Group, Description));
}
