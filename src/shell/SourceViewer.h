// The source window of one catalogue entry: the entry's text from the
// archive, scrolled in a blue window over the whole desktop; F2 writes it to
// a file named after the entry in the current directory.
#pragma once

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

}  // namespace shell
