// The catalogue application: the start-up notice, the group menu, the group
// dialog and the running of an effect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/App.h"

namespace shell {

constexpr uint16_t cmShowSource = 101;
constexpr uint16_t cmRunEffect = 102;
constexpr uint16_t cmGroupBase = 110;

// The start-up notice's line Line (1..7), CP866.
std::string_view NoticeLine(int Line);
constexpr int NoticeLineCount = 7;

class TCatalogApp : public tv::TApplication {
 public:
  // Shows the notice modally (unless Notice is false: a page opened on an
  // entry's link goes straight to it), then puts the group menu into the
  // desktop.
  explicit TCatalogApp(bool Notice = true);
  void ShowNotice();

  tv::TMenuPopup* MenuBox = nullptr;
};

// The list of a group dialog: the descriptions of a group collection.
class TEffectListBox : public tv::TListBox {
 public:
  using tv::TListBox::TListBox;
  std::string GetText(int Item, int MaxLen) override;
};

class TGroupDialog : public tv::TDialog {
 public:
  TGroupDialog(const tv::TRect& Bounds, int16_t Group);
  void HandleEvent(tv::TEvent& Event) override;
  // Suspends the framework, runs the entry, resumes and repaints everything.
  void RunEffect(int Index);

  TEffectListBox* ListBox = nullptr;
};

// Runs the dialog of one group modally, then disposes it and its list.  The
// list starts at its item Focus; with Run, that entry runs as the dialog opens.
void ShowGroup(int16_t Group, int Focus = 0, bool Run = false);

// The file name (CP866) of the entry focused in the group dialog on the
// desktop, the one that runs or is running; empty when no group is open.
std::string_view FocusedEntry();

}  // namespace shell
