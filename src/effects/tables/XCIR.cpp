// Placeholder while the module is written: registers nothing yet.
#include "vga/DEMOVGA.h"

void UnitXCIR() {}
