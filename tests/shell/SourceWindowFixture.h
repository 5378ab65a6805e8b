// The source window of one entry, run with a script of keys on the headless
// host: what the screen showed when the script ran out.
#pragma once

#include <string>
#include <vector>

#include "host/Headless.h"
#include "host/KeyScript.h"
#include "program/Program.h"
#include "shell/EffectCatalog.h"
#include "shell/SourceViewer.h"
#include "support/ScreenText.h"
#include "tv/App.h"
#include "tv/Drivers.h"
#include "vga/Adapter.h"
#include "vga/Cp866.h"
#include "DEMOVGA.h"

namespace sourcewindow {

inline void NoEffect() {}

// What the screen showed when the script ran out, and what F2 left behind.
struct TShown {
  std::vector<vga::TextCell> Cells;
  bool WindowOpened = false;
  std::string Row(int y) const { return support::ScreenRow(Cells.data(), y); }
  // The text of a source line as the window shows it (interior columns 1..78).
  std::string Line(int i) const { return Row(2 + i).substr(3, 78); }
};

// Runs ShowSource for an entry named NAME, typing keys into the window;
// also() registers more (a variant) after the entry.
inline TShown Show(const std::string& name, const std::string& keys, void (*also)() = nullptr) {
  program::StartUnits();
  RegisterEffect(name, NoEffect, 1, "Описание"_866);
  if (also) also();
  std::string error;
  host::HeadlessHost h;
  h.SetScript(*host::ParseKeyScript(keys, error));
  TShown shown;
  h.OnScriptDone = [&] { shown.Cells.assign(vga::TextScreen(), vga::TextScreen() + 80 * 25); };
  const vga::ScopedHost scope(&h);
  tv::UnitDrivers();
  {
    tv::TApplication app;
    tv::TCollection* list = shell::EffectsOfGroup(1);
    shell::ShowSource(list->Count() - 1, *list);
    delete list;
  }
  if (shown.Cells.empty()) shown.Cells.assign(vga::TextScreen(), vga::TextScreen() + 80 * 25);
  shown.WindowOpened = shown.Row(1).find("Описание") != std::string::npos;
  return shown;
}

}  // namespace sourcewindow
