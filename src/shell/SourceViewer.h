// The source window of one catalogue entry: the entry's text from the
// archive, scrolled in a blue window over the whole desktop; F2 writes it to
// a file named after the entry in the current directory.
#pragma once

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
  TLineCollection(int aLimit, int aDelta) : TCollection(aLimit, aDelta) {}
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
  TSourceViewer(std::string_view AName, const tv::TRect& Bounds, TLineCollection* ALines,
                tv::TScrollBar* AVScrollBar);
  ~TSourceViewer() override;  // disposes Lines
  void Draw() override;
  void HandleEvent(tv::TEvent& Event) override;

  TLineCollection* Lines;
  tv::TString<12> FileName;
  // The text was read whole; F2 writes only such a text.
  bool Whole = true;

 private:
  // Writes every line with CR LF to FileName; on failure tells the user why.
  void SaveText();
};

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
TSaveResult SaveSourceText(const std::string& Path, const std::string& Text, bool Replace,
                           std::string& error, int& osError);

}  // namespace shell
