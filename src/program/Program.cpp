#include "program/Program.h"

#include "shell/Archive.h"
#include "shell/CatalogApp.h"
#include "shell/EffectCatalog.h"
#include "tv/Drivers.h"
#include "vga/Adapter.h"
#include "vga/Keyboard.h"
#include "vga/Runtime.h"

// The modules' start-up steps, declared and called in catalogue order; the
// build writes both lists from its module list.
#include "program/Units.inc"

namespace program {

void RegisterUnits() {
  shell::UnitEffectCatalog();
  VZT_START_UNITS();
  // The variants of the Try items, after every entry.
  VZT_START_TRIES();
}

void StartUnits() {
  // The coprocessor check, the program's first step, has nothing to find on
  // this machine: extended precision is always there.
  vga::ResetRuntime();
  vga::ResetAdapter();
  vga::ResetKeyboard();
  RegisterUnits();
}

int RunCatalog() {
  tv::UnitDrivers();
  shell::UnitArchive();
  {
    shell::TCatalogApp App;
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
