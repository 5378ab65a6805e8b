#include "Program.h"

#include "shell/EffectCatalog.h"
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

int RunCatalog() {
  return 0;
}

}  // namespace program
