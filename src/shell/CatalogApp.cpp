#include "shell/CatalogApp.h"

#include <memory>

#include "shell/EffectCatalog.h"
#include "shell/SourceViewer.h"
#include "vga/Cp866.h"

namespace shell {
namespace {

const tv::TString<70> NoticeLines[NoticeLineCount + 1] = {
    {},
    "Добро пожаловать!"_866,
    "Коллекция графических эффектов VZT"_866,
    ""_866,
    " Note: Если вы хотите откомпилировать исходники, приведенные в"_866,
    "VZT вы должны использовать файл DEMOVGA, который находится в первом"_866,
    "первом разделе. Если вы хотите записать текст эффекта в файл,"_866,
    "то в окошке просмотра нажмите клавишу F2."_866,
};

// Item Group of the group menu, a separator, and the items after it.
tv::TMenuItem* NewGroupItems(int Group) {
  tv::TMenuItem* rest = Group < GroupCount ? tv::NewLine(NewGroupItems(Group + 1)) : nullptr;
  return tv::NewItem(GroupName(Group), "", 0, static_cast<uint16_t>(cmGroupBase + Group), 0, rest);
}

}  // namespace

std::string_view NoticeLine(int Line) {
  return Line >= 1 && Line <= NoticeLineCount ? NoticeLines[Line].View() : std::string_view{};
}

TCatalogApp::TCatalogApp(bool Notice) {
  if (Notice) ShowNotice();
  MenuBox = new tv::TMenuPopup({1, 5, 32, 19}, tv::NewMenu(NewGroupItems(1)));
  tv::Desktop->Insert(MenuBox);
}

void TCatalogApp::ShowNotice() {
  const tv::TPoint d = tv::Desktop->Size;
  auto dialog =
      std::make_unique<tv::TDialog>(tv::TRect{d.X / 2 - 34, d.Y / 2 - 8, d.X / 2 + 34, d.Y / 2 + 8}, "Внимание"_866);
  // Each text is two rows tall and starts one row below the previous one, so
  // the next text covers its second row: a line that wraps loses its last
  // word (line 5's "первом", which line 6 repeats at its start).
  tv::TRect r(3, 3, dialog->Size.X - 1, 5);
  for (int i = 1; i <= NoticeLineCount; ++i) {
    dialog->Insert(new tv::TStaticText(r, NoticeLines[i]));
    r.Move(0, 1);
  }
  const tv::TPoint s = dialog->Size;
  dialog->Insert(
      new tv::TButton({s.X / 2 - 15, s.Y - 5, s.X / 2 + 15, s.Y - 1}, "Запустить VZT"_866, tv::cmOK, tv::bfDefault));
  tv::Desktop->ExecView(dialog.get());
}

std::string TEffectListBox::GetText(int Item, int) { return std::string(DescriptionOf(Item, *List)); }

TGroupDialog::TGroupDialog(const tv::TRect& Bounds, int16_t Group) : tv::TDialog(Bounds, "Список эффектов"_866) {
  const tv::TRect extent = GetExtent();
  Insert(new tv::TButton({5, extent.B.Y - 3, 35, extent.B.Y - 1}, "Запустить эффект"_866, cmRunEffect, tv::bfDefault));
  Insert(new tv::TButton({extent.B.X - 40, extent.B.Y - 3, extent.B.X - 5, extent.B.Y - 1}, "Показать описание"_866,
                         cmShowSource, tv::bfNormal));
  tv::TRect r = extent;
  r.Grow(-2, -3);
  r.Move(0, -1);
  tv::TScrollBar* bar = StandardScrollBar(tv::sbVertical | tv::sbHandleKeyboard);
  ListBox = new TEffectListBox(r, 1, bar);
  ListBox->NewList(EffectsOfGroup(Group));
  Insert(ListBox);
}

void TGroupDialog::HandleEvent(tv::TEvent& Event) {
  if (ListBox->List && ListBox->Range > 0) {
    if (const TTryVariant* variant = TryOfKey(Event, FileNameOf(ListBox->Focused, *ListBox->List))) {
      ClearEvent(Event);
      RunTryOverTheDesktop(*variant);
      return;
    }
  }
  tv::TDialog::HandleEvent(Event);
  // A double click on an entry (the list's "select") runs it, as the
  // default button would.
  if (Event.What == tv::evBroadcast && Event.Command == tv::cmListItemSelected && Event.InfoPtr == ListBox) {
    tv::TEvent run;
    run.What = tv::evCommand;
    run.Command = cmRunEffect;
    PutEvent(run);
    ClearEvent(Event);
    return;
  }
  if (Event.What != tv::evCommand || !ListBox->List || ListBox->Range == 0) return;
  if (Event.Command == cmRunEffect) RunEffect(ListBox->Focused);
  else if (Event.Command == cmShowSource) ShowSource(ListBox->Focused, *ListBox->List);
}

void RunTryOverTheDesktop(const TTryVariant& Variant) {
  tv::DoneEvents();
  tv::DoneVideo();
  RunTry(Variant);
  tv::InitVideo();
  tv::InitEvents();
  tv::Application->Redraw();
}

const TTryVariant* TryOfKey(const tv::TEvent& Event, std::string_view FileName) {
  if (Event.What != tv::evKeyDown) return nullptr;
  const int c = Event.CharCode();
  return c >= '1' && c <= '9' ? FindTry(FileName, c - '0') : nullptr;
}

void TGroupDialog::RunEffect(int Index) {
  tv::DoneEvents();
  tv::DoneVideo();
  RunEffectAt(Index, *ListBox->List);
  tv::InitVideo();
  tv::InitEvents();
  tv::Application->Redraw();
}

void ShowGroup(int16_t Group, int Focus, bool Run) {
  const tv::TPoint d = tv::Desktop->Size;
  // The dialog owns the group's collection: it goes after the dialog, also
  // when a run-time error unwinds through here.
  std::unique_ptr<tv::TCollection> list;
  auto dialog =
      std::make_unique<TGroupDialog>(tv::TRect{d.X / 2 - 40, d.Y / 2 - 10, d.X / 2 + 40, d.Y / 2 + 10}, Group);
  list.reset(dialog->ListBox->List);
  if (Focus > 0 && Focus < dialog->ListBox->Range) dialog->ListBox->FocusItem(Focus);
  if (Run) {
    // The run goes through the dialog's own command, once it is on the
    // desktop, as the default button's press would.
    tv::TEvent run;
    run.What = tv::evCommand;
    run.Command = cmRunEffect;
    tv::Application->PutEvent(run);
  }
  tv::Desktop->ExecView(dialog.get());
}

std::string_view RunningName() {
  if (const TTryVariant* v = RunningTry()) return v->Label;
  return FocusedEntry();
}

std::string_view FocusedEntry() {
  if (const TTryVariant* v = RunningTry()) return v->FileName;
  auto* dialog = tv::Desktop ? dynamic_cast<TGroupDialog*>(tv::Desktop->Current) : nullptr;
  if (!dialog || !dialog->ListBox || !dialog->ListBox->List || dialog->ListBox->Range == 0) return {};
  return FileNameOf(dialog->ListBox->Focused, *dialog->ListBox->List);
}

}  // namespace shell
