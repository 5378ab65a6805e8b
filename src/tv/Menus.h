// Menus and the status line.
//
// A menu is a chain of items built with NewItem and NewLine and wrapped by
// NewMenu.  A menu box runs its own modal loop (Execute): it returns the
// command of the chosen item, or 0 when it is left without a choice.
#pragma once

#include <cstdint>
#include <string_view>

#include "tv/Views.h"

namespace tv {

struct TMenuItem {
  TMenuItem* Next = nullptr;
  PString Name = nullptr;  // nullptr: a separator line
  uint16_t Command = 0;
  bool Disabled = false;
  uint16_t KeyCode = 0;
  uint16_t HelpCtx = 0;
  PString Param = nullptr;  // the shortcut text shown on the right
};

struct TMenu {
  TMenuItem* Items = nullptr;
  TMenuItem* Default = nullptr;
};

TMenuItem* NewItem(std::string_view name, std::string_view param, uint16_t keyCode, uint16_t command, uint16_t helpCtx,
                   TMenuItem* next);
TMenuItem* NewLine(TMenuItem* next);
TMenu* NewMenu(TMenuItem* items);
// Disposes a menu with its items and their texts.
void DisposeMenu(TMenu* menu);

class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);
  uint16_t Execute() override;
  void HandleEvent(TEvent& e) override;
  TPalette GetPalette() const override;
  virtual TRect GetItemRect(const TMenuItem* item) const = 0;
  TMenuItem* FindItem(uint8_t ch) const;
  TMenuItem* HotKeyItem(uint16_t keyCode) const;
  TMenuItem* ItemAt(TPoint local) const;

  TMenuView* ParentMenu;
  TMenu* Menu;
  TMenuItem* Current = nullptr;

 private:
  void NextItem(bool forwards);
};

// A framed vertical box.  It fits itself to its items while keeping its
// top-left corner (or its right/bottom edge when the given bounds are too
// small): as wide as the longest caption plus six, and two rows taller than
// its items.
class TMenuBox : public TMenuView {
 public:
  TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);
  void Draw() override;
  TRect GetItemRect(const TMenuItem* item) const override;
};

// A menu box of its own: it disposes its menu.
class TMenuPopup : public TMenuBox {
 public:
  TMenuPopup(const TRect& bounds, TMenu* aMenu) : TMenuBox(bounds, aMenu, nullptr) {}
  ~TMenuPopup() override { DisposeMenu(Menu); }
};

// The menu bar on the top row; it disposes its menu (which may be empty).
class TMenuBar : public TMenuView {
 public:
  TMenuBar(const TRect& bounds, TMenu* aMenu);
  ~TMenuBar() override { DisposeMenu(Menu); }
  void Draw() override;
  TRect GetItemRect(const TMenuItem* item) const override;
};

struct TStatusItem {
  TStatusItem* Next = nullptr;
  PString Text = nullptr;  // nullptr: a hidden key
  uint16_t KeyCode = 0;
  uint16_t Command = 0;
};

struct TStatusDef {
  TStatusDef* Next = nullptr;
  uint16_t Min = 0, Max = 0xFFFF;  // help contexts it serves
  TStatusItem* Items = nullptr;
};

TStatusItem* NewStatusKey(std::string_view text, uint16_t keyCode, uint16_t command, TStatusItem* next);
TStatusDef* NewStatusDef(uint16_t min, uint16_t max, TStatusItem* items, TStatusDef* next);
// The standard hidden keys: F10 menu, Alt-F3 close, F5 zoom, Ctrl-F5 resize,
// F6 next, Shift-F6 previous.
TStatusItem* StdStatusKeys(TStatusItem* next);

// The status line: its keys turn into commands before any view sees them,
// and a click on a visible item posts its command.
class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& bounds, TStatusDef* aDefs);
  ~TStatusLine() override;
  void Draw() override;
  void HandleEvent(TEvent& e) override;
  TPalette GetPalette() const override;
  void Update();

  TStatusItem* Items = nullptr;
  TStatusDef* Defs;

 private:
  void DrawSelect(const TStatusItem* selected);
  TStatusItem* ItemAt(TPoint local) const;
};

}  // namespace tv
