// The source window of one catalogue entry: the entry's text from the
// archive, scrolled in a blue window over the whole desktop; F2 writes it to
// a file named after the entry in the current directory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tv/Dialogs.h"
#include "tv/Objects.h"
#include "tv/Views.h"

namespace shell {

// The lines of a text, each a NewStr string.
class TLineCollection : public tv::TCollection {
 public:
  TLineCollection(int ALimit, int ADelta) : TCollection(ALimit, ADelta) {}
  ~TLineCollection() override { FreeAll(); }
  void FreeItem(void* Item) override { tv::DisposeStr(static_cast<tv::PString>(Item)); }
};

// A dialog in the blue dialog colours.
class TSourceWindow : public tv::TDialog {
 public:
  using TDialog::TDialog;
  tv::TPalette GetPalette() const override;
};

class TSourceViewer : public tv::TScroller {
 public:
  TSourceViewer(std::string_view AName, const tv::TRect& Bounds, TLineCollection* ALines, tv::TScrollBar* AVScrollBar);
  ~TSourceViewer() override;  // disposes Lines
  void Draw() override;
  void HandleEvent(tv::TEvent& Event) override;

  TLineCollection* Lines;
  tv::TString<12> FileName;
  // The text was read whole; F2 writes only such a text.
  bool Whole = true;
  // Line numbers in a column of their own left of the text (F5 toggles).
  bool Numbers = false;

  // The place the last search found (line, column), or line -1.
  int FoundLine = -1, FoundColumn = 0;

 private:
  // Search, as text-mode editors have it: F7 asks for a text on the
  // viewer's bottom row (Enter looks for it, Esc gives up), Shift-F7 looks
  // for the next place; the letters' case does not count, and the search
  // goes round from the end to the start.
  enum class TPrompt { None, Asking, NotFound };
  // Takes the keys of the search, of the line numbers and of the Try items'
  // variants (1 to 9); true when the event was one.
  bool TakeKey(tv::TEvent& Event);
  // Looks for Pattern from line From (column Column) on; scrolls to it.
  void FindFrom(int From, int Column);
  int GutterWidth() const;
  void DrawPrompt();
  TPrompt prompt_ = TPrompt::None;
  std::string typed_, pattern_;  // code page 866

  // Writes every line with CR LF to FileName, asking before it replaces a
  // file that holds other text; on failure tells the user why.  True when
  // the file holds the text now, or, with keepTheirs, when the user kept
  // the file that was there.
  bool SaveText(bool keepTheirs = false);
  // F4: the text saved as F2 saves it, then live editing on that file.
  void EditLive();
};

// What F4 in the source window starts on the file it saved: live editing,
// which the program provides (unset: F4 does nothing).  It returns why it
// could not start (empty: it ran).
void SetLiveEditor(std::function<std::string(const std::string&)> Editor);

// The status line's keys while a source window is open.
constexpr uint16_t hcSourceWindow = 0x5100;
// Where Pattern occurs in Line from column From on, the case of letters
// (code page 866, Cyrillic too) ignored; -1 when it does not.
int FindInLine(std::string_view Line, std::string_view Pattern, int From);

// Shows the source of entry Index of a group list in a modal window and
// returns when the user closes it.  Without the archive, or when the entry
// is not in it, nothing is shown.
void ShowSource(int Index, const tv::TCollection& List);

// The bytes F2 writes: every line followed by CR LF.
std::string SavedText(const TLineCollection& Lines);

class TArchiveEntry;

// The text of an archive entry as the source window holds it: line by line,
// each with its appended space, at most a collection's worth.
struct TSourceText {
  std::unique_ptr<TLineCollection> Lines;
  bool Cut = false;    // longer than a collection holds: only its start is here
  bool Whole = false;  // read to its end without an error; only such a text is saved
};
TSourceText ReadSource(TArchiveEntry& Entry);

// What a save of Text to Path came to.
enum class TSaveResult {
  Written,    // the file holds the text now
  Unchanged,  // it held this text already and was left alone
  Differs,    // a file of that name holds other text, and Replace was false
  Failed,     // error and osError say why
};
// F2's write once it is known whether a different file may be replaced: whole
// or not at all (util::WriteFileAtomically), a file that holds the text
// already left alone.
TSaveResult SaveSourceText(const std::string& Path, const std::string& Text, bool Replace, std::string& error,
                           int& osError);

}  // namespace shell
