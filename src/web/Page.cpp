// The page's main: the catalogue on the web host, with the front panel's
// screenshots as downloads and the entry's name in the overlay.  The
// archive and the working directory are the page's (web/Page.js), so F2
// writes its file where the page hands it on as a download.
#include <emscripten.h>
#include <sys/stat.h>

#include "host/web/WebHost.h"
#include "program/Catalog.h"
#include "program/Program.h"
#include "shell/CatalogApp.h"
#include "vga/Cp866.h"

int main() {
  // The C library here starts with a umask of 0777, which would make the
  // file F2 writes unreadable; a shell's usual one is 022.
  ::umask(022);
  program::StartUnits();
  host::DownloadCapture capture;
  host::PanelOptions panel;
  panel.Sink = &capture;
  panel.EntryName = [] { return vga::Cp866ToUtf8(shell::FocusedEntry()); };
  panel.Namer = program::CatalogBlockNamer();
  int code = 0;
  {
    host::WebHost web(70, panel);
    const vga::ScopedHost scope(&web);
    code = program::RunCatalog();
  }
  // main returns into the browser's event loop, not to the page's start
  // (Asyncify resumed it there), so the end is said outright: the page
  // then shows that the program ended.
  emscripten_force_exit(code);
  return code;
}
