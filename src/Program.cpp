#include "Program.h"

#include "shell/Archive.h"
#include "shell/CatalogApp.h"
#include "shell/EffectCatalog.h"
#include "tv/Drivers.h"
#include "vga/Adapter.h"
#include "vga/DEMOVGA.h"
#include "vga/Keyboard.h"
#include "vga/Runtime.h"

// The modules, in the order they register (the catalogue's table order).
// Each one's start-up step calls RegisterEffect once.
void UnitDEMOVGA();
void UnitFIRE();
void UnitSINPLAS1();
void UnitTORE();
void UnitPLASINTR();
void UnitXCIR();

namespace program {

void StartUnits() {
  // Step 1, the coprocessor check, has nothing to find on this machine:
  // extended precision is always there.
  vga::ResetRuntime();
  vga::ResetAdapter();
  shell::UnitEffectCatalog();
  vga::ResetKeyboard();

  UnitDEMOVGA();
  UnitFIRE();
  UnitSINPLAS1();
  UnitTORE();
  UnitPLASINTR();
  UnitXCIR();
}

// The main loop's last menu result.
int16_t Command = 0;

int RunCatalog() {
  tv::UnitDrivers();
  shell::UnitArchive();
  {
    shell::TCatalogApp App;
    Command = 1;
    while (Command != 0) {
      Command = static_cast<int16_t>(App.MenuBox->Execute());
      if (Command >= shell::cmGroupBase && Command <= shell::cmGroupBase + 5)
        shell::ShowGroup(static_cast<int16_t>(Command - shell::cmGroupBase));
    }
  }
  shell::DoneArchive();
  return 0;
}

}  // namespace program
