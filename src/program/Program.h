// The program's main unit: the start-up order, the catalogue's run and the
// shut-down.
#pragma once

namespace program {

// The program runs in this order: the coprocessor check (nothing to find
// here), a fresh PC, the catalogue's registry, every module's registration,
// then the framework's drivers, the source archive, the application with
// its main loop, and the shut-down.

// A fresh PC (text mode, empty queues, RandSeed 0, an empty heap), then
// RegisterUnits.  Calling it again starts a fresh program.
void StartUnits();

// The empty catalogue and every module's registration in catalogue order,
// on the machine as it is.
void RegisterUnits();

// Where the catalogue opens: at the start-up notice, or (Entry, a position
// in the catalogue) without it, in that entry's group dialog with the entry
// focused, and running when Run.
struct CatalogStart {
  int Entry = -1;
  bool Run = false;
};

// The rest on the current host: the framework's drivers, the archive, the
// application, the main loop (the group menu, each group's dialog) and the
// shut-down.  Returns the exit code.
int RunCatalog(CatalogStart start = {});

}  // namespace program
