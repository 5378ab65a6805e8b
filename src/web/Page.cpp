// The page's main: the catalogue on the web host, with the front panel's
// screenshots as downloads and the entry's name in the overlay.  The
// archive and the working directory are the page's (web/Page.js), so F2
// writes its file where the page hands it on as a download.
//
// The page around the picture follows the program: at every present it is
// told which screen shows and which entry it is about (for its address, its
// keys and the source beside the picture).  A link to an entry
// (index.html#FIRE, #FIRE/120) starts the program in that entry's group
// dialog with the entry running, or held at that frame.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/web/WebHost.h"
#include "program/Catalog.h"
#include "program/Program.h"
#include "shell/Archive.h"
#include "shell/CatalogApp.h"
#include "shell/EffectCatalog.h"
#include "shell/SourceViewer.h"
#include "tv/App.h"
#include "tv/Menus.h"
#include "vga/Cp866.h"

// The entry the page's address names (its name, up to max bytes) and the
// frame to hold it at (0: run it; -1: no entry named, or a frame no
// number).
EM_JS(double, vzt_link, (char* name, int max), {
  const link = Module.vztLink;
  stringToUTF8(link ? link.name : "", name, max);
  return link ? link.frame : -1;
});
// clang-format off
EM_JS(void, vzt_state, (const char* screen, const char* entry, double frame), {
  Module.vztState(UTF8ToString(screen), UTF8ToString(entry), frame);
});
// clang-format on
// The entry's source as F2 writes it (code page 866, CR LF); whole: F2
// would save it.
// clang-format off
EM_JS(void, vzt_source, (const char* entry, const char* data, int size, int whole), {
  Module.vztSource(UTF8ToString(entry), HEAPU8.slice(data, data + size), whole !== 0);
});
// clang-format on
// The entry's Try items that have a variant built in, one a line: the
// item's number, a tab, the variant's short name ("Random(8) == 1").
// clang-format off
EM_JS(void, vzt_tries, (const char* entry, const char* items), {
  Module.vztTries(UTF8ToString(entry), UTF8ToString(items));
});
// clang-format on
// The link named no entry: the page says so while the notice shows.
EM_JS(void, vzt_link_error, (const char* text), { Module.vztLinkError(UTF8ToString(text)); });
// A note of the page's own in the overlay line for a few seconds.
EM_JS(void, vzt_say, (const char* text), { Module.vztSay(UTF8ToString(text)); });

namespace {

// The screen the desktop shows: the notice, the group menu, a group
// dialog, a source window, or another message box over them.
std::string_view TextScreenName(std::string& entry) {
  if (!tv::Desktop) return "";
  bool menu = false;
  for (tv::TView* child : tv::Desktop->Children) menu |= dynamic_cast<tv::TMenuPopup*>(child) != nullptr;
  tv::TView* v = tv::Desktop->Current;
  if (auto* window = dynamic_cast<shell::TSourceWindow*>(v)) {
    for (tv::TView* child : window->Children)
      if (auto* viewer = dynamic_cast<shell::TSourceViewer*>(child)) entry = viewer->FileName.View();
    return "source";
  }
  if (dynamic_cast<shell::TGroupDialog*>(v)) {
    entry = shell::FocusedEntry();
    return "group";
  }
  if (auto* dialog = dynamic_cast<tv::TDialog*>(v)) {
    // The notice is the dialog there before the group menu; a message box
    // keeps the entry it is about.
    if (!menu && dialog->Title == "Внимание"_866) {
      entry.clear();
      return "notice";
    }
    return "question";
  }
  // The group menu runs its own loop: no view of the desktop is current.
  if (menu) {
    entry.clear();
    return "menu";
  }
  return "";
}

void SendSource(const std::string& name) {
  std::string bytes;
  bool whole = false;
  if (const auto entry = shell::TArchiveEntry::Init(name)) {
    const shell::TSourceText text = shell::ReadSource(*entry);
    if (text.Lines) bytes = shell::SavedText(*text.Lines);
    whole = text.Whole && !text.Cut;
  }
  const std::string utf8 = vga::Cp866ToUtf8(name);
  vzt_source(utf8.c_str(), bytes.data(), static_cast<int>(bytes.size()), whole ? 1 : 0);
  // The buttons beside the source send the item's digit, which the group
  // dialog and the source window take as the desktop's keyboard does.
  std::string items;
  for (int n = 1; n <= 9; ++n) {
    const shell::TTryVariant* v = shell::FindTry(name, n);
    if (!v) continue;
    const std::string_view label = v->Label;
    const std::size_t colon = label.find(": ");
    items += std::to_string(n) + "\t" +
             vga::Cp866ToUtf8(colon == std::string_view::npos ? label : label.substr(colon + 2)) + "\n";
  }
  vzt_tries(utf8.c_str(), items.c_str());
}

// Tells the page what shows when that changed; the source when its entry
// changed.
class PageWatch {
 public:
  void operator()(const host::PageScreen& s) {
    std::string_view screen = s.Effect ? (s.Paused ? "paused" : "effect") : TextScreenName(entry_);
    if (s.Effect) entry_ = shell::FocusedEntry();
    if (screen.empty()) return;
    const uint64_t frame = s.Paused ? s.Frame : 0;
    if (screen == screen_ && entry_ == told_ && frame == frame_) return;
    screen_ = screen;
    frame_ = frame;
    if (!entry_.empty() && entry_ != sourceOf_) {
      sourceOf_ = entry_;
      SendSource(entry_);
    }
    told_ = entry_;
    vzt_state(screen_.c_str(), vga::Cp866ToUtf8(entry_).c_str(), static_cast<double>(frame_));
  }

 private:
  std::string screen_, entry_, told_, sourceOf_;  // entries in code page 866
  uint64_t frame_ = 0;
};

}  // namespace

int main() {
  // The C library here starts with a umask of 0777, which would make the
  // file F2 writes unreadable; a shell's usual one is 022.
  ::umask(022);
  program::StartUnits();

  char name[64];
  const double frame = vzt_link(name, sizeof name);
  program::CatalogStart start;
  if (frame >= 0) {
    start.Entry = program::FindEntry(name);
    if (start.Entry < 0) vzt_link_error((program::NoEntryMessage(name) + ": the link opens the start").c_str());
    start.Run = true;
  }

  // F4 saves as F2 does (the download); the compiler is the desktop's.
  shell::SetLiveEditor([](const std::string& file) {
    vzt_say(("live editing is in the desktop program: vzt --live " + vga::Cp866ToUtf8(file)).c_str());
    return std::string();
  });

  host::DownloadCapture capture;
  host::PanelOptions panel;
  panel.Sink = &capture;
  panel.EntryName = [] { return vga::Cp866ToUtf8(shell::RunningName()); };
  panel.Namer = program::CatalogBlockNamer();
  int code = 0;
  {
    host::WebHost web(70, panel, PageWatch());
    if (start.Entry >= 0 && frame >= 1) web.PauseAt(static_cast<uint64_t>(frame));
    const vga::ScopedHost scope(&web);
    code = program::RunCatalog(start);
  }
  // main returns into the browser's event loop, not to the page's start
  // (Asyncify resumed it there), so the end is said outright: the page
  // then shows that the program ended.
  emscripten_force_exit(code);
  return code;
}
