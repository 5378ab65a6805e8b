#include "program/Program.h"

#include "shell/Archive.h"
#include "shell/CatalogApp.h"
#include "shell/EffectCatalog.h"
#include "tv/Drivers.h"
#include "tv/Menus.h"
#include "vga/Adapter.h"
#include "vga/Keyboard.h"
#include "vga/Pc.h"
#include "vga/Runtime.h"

// The modules' start-up steps, declared and called in catalogue order; the
// build writes both lists from its module list.
#include "program/Units.inc"

namespace program {

void RegisterUnits() {
  shell::UnitEffectCatalog();
  VZT_START_UNITS();
}

void StartUnits() {
  // The coprocessor check, the program's first step, has nothing to find on
  // this machine: extended precision is always there.
  vga::ResetPc();
  RegisterUnits();
}

namespace {

// The entry's group and its place in the group's list.
void PlaceInGroup(int entry, int16_t& group, int& index) {
  group = shell::Entry(entry).Group;
  index = 0;
  for (int i = 0; i < entry; ++i)
    if (shell::Entry(i).Group == group) ++index;
}

// The group menu's focus on the item of group, as if it had been chosen.
void FocusGroupItem(tv::TMenuPopup& menu, int16_t group) {
  for (tv::TMenuItem* item = menu.Menu->Items; item; item = item->Next)
    if (item->Command == shell::cmGroupBase + group) menu.Menu->Default = item;
}

}  // namespace

int RunCatalog(CatalogStart start) {
  tv::UnitDrivers();
  shell::UnitArchive();
  {
    const bool atEntry = start.Entry >= 0 && start.Entry < shell::EntryCount();
    shell::TCatalogApp App(!atEntry);
    if (atEntry) {
      int16_t group = 0;
      int index = 0;
      PlaceInGroup(start.Entry, group, index);
      FocusGroupItem(*App.MenuBox, group);
      shell::ShowGroup(group, index, start.Run);
    }
    for (;;) {
      const int16_t Command = static_cast<int16_t>(App.MenuBox->Execute());
      if (Command == 0) break;
      if (Command >= shell::cmGroupBase && Command <= shell::cmGroupBase + shell::GroupCount)
        shell::ShowGroup(static_cast<int16_t>(Command - shell::cmGroupBase));
    }
  }
  shell::DoneArchive();
  return 0;
}

}  // namespace program
