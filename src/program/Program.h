// The program's main unit: the start-up order, the catalogue's run and the
// shut-down.
#pragma once

namespace program {

// Start-up steps 2 to 4: a fresh PC (text mode, empty queues, RandSeed 0, an
// empty heap), then RegisterUnits.  Calling it again starts a fresh program.
void StartUnits();

// The empty catalogue and every module's registration in catalogue order,
// on the machine as it is.
void RegisterUnits();

// Start-up steps 5 to 9 on the current host: the framework's drivers, the
// archive, the application, the main loop and the shut-down.  Returns the
// exit code.
int RunCatalog();

}  // namespace program
