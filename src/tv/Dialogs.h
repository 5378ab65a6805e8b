// Dialogs and their controls: TDialog, TButton, TStaticText, TListBox.
#pragma once

#include <string>
#include <string_view>

#include "tv/Views.h"

namespace tv {

// The dialog palettes: 32 entries each, straight into the application
// palette (gray 32..63, blue 64..95, cyan 96..127).
enum TDialogPalette : uint8_t { dpBlueDialog, dpCyanDialog, dpGrayDialog };
extern const TPalette cpGrayDialog;
extern const TPalette cpBlueDialog;
extern const TPalette cpCyanDialog;

// A window that can be moved and closed, neither resized nor zoomed.  Esc
// ends its modal run with cmCancel, Enter presses the default button, and the
// commands cmOK, cmCancel, cmYes and cmNo end a modal run with themselves.
class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string_view aTitle);
  void HandleEvent(TEvent& e) override;
  TPalette GetPalette() const override;
  bool Valid(uint16_t command) override;
};

constexpr uint8_t bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02, bfBroadcast = 0x04;

// A button.  The focused button is the default one (Enter presses it); when
// none is focused, the bfDefault button is.
class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string_view aTitle, uint16_t aCommand, uint8_t aFlags);
  void Draw() override;
  void HandleEvent(TEvent& e) override;
  void SetState(uint16_t aState, bool enable) override;
  TPalette GetPalette() const override;
  virtual void Press();
  void DrawState(bool down);
  void MakeDefault(bool enable);

  std::string Title;
  uint16_t Command;
  uint8_t Flags;
  bool AmDefault;
};

// A text, word-wrapped to the view's width.  A line that starts with
// character 3 is centred; CR ends a line.
class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string_view aText);
  void Draw() override;
  TPalette GetPalette() const override;
  virtual std::string GetText() const { return Text; }

  std::string Text;
};

// A list viewer over a collection of strings (PString items).  NewList
// disposes the list it replaces; the list box never disposes its last one.
class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int aNumCols, TScrollBar* aScrollBar);
  std::string GetText(int item, int maxLen) override;
  virtual void NewList(TCollection* aList);

  TCollection* List = nullptr;
};

}  // namespace tv
