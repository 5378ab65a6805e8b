/*
 * Builds menus and status line definitions as linked chains, draws them, and turns clicks and keys
 * into commands. TMenuView holds the menu logic: Execute runs a modal loop that moves Current and
 * returns the chosen command, and HandleEvent posts that command as a new event. Boxes and bars
 * differ in Draw and GetItemRect, and these two must agree, since ItemAt finds the entry under the
 * mouse through GetItemRect. TStatusLine picks its Items by help context in Update and has no
 * modal loop apart from tracking a held mouse button.
 */
#include "tv/Menus.h"

#include <algorithm>

#include "vga/Keyboard.h"

namespace tv {

// --- Building menus.

TMenuItem* NewItem(std::string_view name, std::string_view param, uint16_t keyCode, uint16_t command, uint16_t helpCtx,
                   TMenuItem* next) {
  // An entry without a name or command is dropped and the rest of the chain is returned, so
  // callers must use the result.
  if (name.empty() || command == 0) return next;
  auto* item = new TMenuItem;
  item->Next = next;
  item->Name = NewStr(name);
  item->Command = command;
  item->KeyCode = keyCode;
  item->HelpCtx = helpCtx;
  item->Param = NewStr(param);
  return item;
}

TMenuItem* NewLine(TMenuItem* next) {
  auto* item = new TMenuItem;
  item->Next = next;
  return item;
}

TMenu* NewMenu(TMenuItem* items) {
  auto* menu = new TMenu;
  menu->Items = items;
  menu->Default = items;
  return menu;
}

void DisposeMenu(TMenu* menu) {
  if (!menu) return;
  for (TMenuItem* p = menu->Items; p;) {
    TMenuItem* next = p->Next;
    DisposeStr(p->Name);
    DisposeStr(p->Param);
    delete p;
    p = next;
  }
  delete menu;
}

// --- TMenuView.

TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TView(bounds), ParentMenu(aParentMenu), Menu(aMenu) {
  EventMask |= evBroadcast;
}

TPalette TMenuView::GetPalette() const { return "\x02\x03\x04\x05\x06\x07"; }

// Finds the first enabled item whose hot key is ch, in either case of the letter. A zero ch
// matches nothing.
TMenuItem* TMenuView::FindItem(uint8_t ch) const {
  ch = UpCase866(ch);
  for (TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next)
    if (p->Name && !p->Disabled && HotKey(*p->Name) == ch && ch) return p;
  return nullptr;
}

TMenuItem* TMenuView::HotKeyItem(uint16_t keyCode) const {
  for (TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next)
    if (p->Name && !p->Disabled && p->KeyCode && p->KeyCode == keyCode) return p;
  return nullptr;
}

TMenuItem* TMenuView::ItemAt(TPoint local) const {
  for (TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next)
    if (GetItemRect(p).Contains(local)) return p;
  return nullptr;
}

void TMenuView::NextItem(bool forwards) {
  if (!Menu || !Menu->Items) return;
  std::vector<TMenuItem*> items;
  for (TMenuItem* p = Menu->Items; p; p = p->Next) items.push_back(p);
  const int n = static_cast<int>(items.size());
  int at = static_cast<int>(std::find(items.begin(), items.end(), Current) - items.begin());
  // With no Current the start is put one step outside the list: of five items, forwards starts at
  // 4 and lands on 0, backwards starts at 0 and lands on 4. Home and End rely on this.
  if (at == n) at = forwards ? n - 1 : 0;
  // Separators are stepped over; the list wraps around.
  for (int k = 1; k <= n; ++k) {
    // In C++ % keeps the sign, so n is added: one step back from 0 of 5 gives -1, then 4.
    TMenuItem* p = items[static_cast<std::size_t>(((at + (forwards ? k : -k)) % n + n) % n)];
    if (p->Name) {
      Current = p;
      return;
    }
  }
}

// Disabled items can become Current, by arrow or mouse, but Enter, a button release or a hot key
// does not choose them.
uint16_t TMenuView::Execute() {
  uint16_t result = 0;
  Current = Menu ? Menu->Default : nullptr;
  // NewMenu makes the first item the default, and that can be a separator.
  if (Current && !Current->Name) NextItem(true);
  DrawView();
  bool done = false;
  while (!done) {
    // The machine is going away: the box is left without a choice.
    if (vga::QuitRequested()) break;
    TEvent e;
    GetEvent(e);
    const TMenuItem* before = Current;
    switch (e.What) {
      case evMouseDown:
        if (MouseInView(e.Mouse.Where)) {
          if (TMenuItem* p = ItemAt(MakeLocal(e.Mouse.Where)); p && p->Name) Current = p;
        } else {
          done = true;
        }
        break;
      case evMouseMove:
        if (e.Mouse.Buttons && MouseInView(e.Mouse.Where))
          if (TMenuItem* p = ItemAt(MakeLocal(e.Mouse.Where)); p && p->Name) Current = p;
        break;
      case evMouseUp:
        if (MouseInView(e.Mouse.Where)) {
          TMenuItem* p = ItemAt(MakeLocal(e.Mouse.Where));
          if (p && p->Name && !p->Disabled) {
            Current = p;
            result = p->Command;
            done = true;
          }
        }
        // A bar has no items to linger on: a release elsewhere leaves it.
        if (!done && Size.Y == 1) done = true;
        break;
      case evKeyDown:
        switch (e.KeyCode) {
          case kbUp:
            NextItem(false);
            break;
          case kbDown:
            NextItem(true);
            break;
          case kbHome:
            Current = nullptr;
            NextItem(true);
            break;
          case kbEnd:
            Current = nullptr;
            NextItem(false);
            break;
          case kbEnter:
            if (Current && Current->Name && !Current->Disabled) {
              result = Current->Command;
              done = true;
            }
            break;
          case kbEsc:
            done = true;
            break;
          default: {
            // An Alt combination is looked up by its letter, a plain key by its character.
            // Shortcuts are tried second, so a hot key wins over a KeyCode.
            TMenuItem* p = FindItem(GetAltChar(e.KeyCode) ? GetAltChar(e.KeyCode) : e.CharCode());
            if (!p) p = HotKeyItem(e.KeyCode);
            if (p) {
              Current = p;
              result = p->Command;
              done = true;
            }
          }
        }
        break;
      case evCommand:
        // Any command but cmMenu leaves the box; it is posted again so that
        // whoever runs next sees it.
        if (e.Command != cmMenu) {
          done = true;
          PutEvent(e);
        }
        break;
      default:
        break;
    }
    if (Current != before) DrawView();
  }
  if (Current) {
    // The last highlighted item is remembered even when the menu is left without a choice, and the
    // next Execute starts on it. Current comes from Menu's own items, so Menu is not null here.
    Menu->Default = Current;
    Current = nullptr;
    DrawView();
  }
  return result;
}

void TMenuView::HandleEvent(TEvent& e) {
  if (!Menu) return;
  if (e.What == evMouseDown) {
    // The press is put back so that Execute reads it as an event of its own and can highlight the
    // item under it.
    PutEvent(e);
    const uint16_t command = Execute();
    ClearEvent(e);
    if (command) {
      TEvent c;
      c.What = evCommand;
      c.Command = command;
      PutEvent(c);
    }
  } else if (e.What == evKeyDown) {
    if (TMenuItem* p = HotKeyItem(e.KeyCode)) {
      ClearEvent(e);
      TEvent c;
      c.What = evCommand;
      c.Command = p->Command;
      PutEvent(c);
    }
  }
}

// --- TMenuBox.

namespace {

TRect FitMenuBox(TRect r, const TMenu* menu) {
  int w = 10, h = 2;
  for (const TMenuItem* p = menu ? menu->Items : nullptr; p; p = p->Next) {
    if (p->Name) {
      // The text starts at column 3 and leaves three columns after it. A 4-letter name with a
      // 2-letter Param gives 4 + 6 + 2 + 2 = 14, which keeps two blanks between them.
      int l = CStrLen(*p->Name) + 6;
      if (p->Command == 0) l += 3;
      else if (p->Param) l += CStrLen(*p->Param) + 2;
      w = std::max(w, l);
    }
    ++h;
  }
  // Bounds from 5 to 40 with w 14 become 5 to 19; bounds from 30 to 40 are too narrow, so the
  // right edge stays and the box runs from 26 to 40.
  if (r.A.X + w < r.B.X) r.B.X = r.A.X + w;
  else r.A.X = r.B.X - w;
  if (r.A.Y + h < r.B.Y) r.B.Y = r.A.Y + h;
  else r.A.Y = r.B.Y - h;
  return r;
}

}  // namespace

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TMenuView(FitMenuBox(bounds, aMenu), aMenu, aParentMenu) {
  State |= sfShadow;
  Options |= ofPreProcess;
}

// Separators take a row too, as in Draw, so rows and items stay in step. An item that is not in
// the menu gets the row of the bottom frame.
TRect TMenuBox::GetItemRect(const TMenuItem* item) const {
  int y = 1;
  for (const TMenuItem* p = Menu ? Menu->Items : nullptr; p && p != item; p = p->Next) ++y;
  return {2, y, Size.X - 2, y + 1};
}

// One space of margin, the single-line frame, the item text from the third
// column; separators join the frame's sides.
void TMenuBox::Draw() {
  // The low byte of each pair colours plain text, the high byte the marked hot key. The disabled
  // pairs have both alike, so their hot key does not stand out.
  const uint16_t cNormal = GetColor(0x0301);
  const uint16_t cSelect = GetColor(0x0604);
  const uint16_t cNormDisabled = GetColor(0x0202);
  const uint16_t cSelDisabled = GetColor(0x0505);
  const uint8_t frame = static_cast<uint8_t>(cNormal);
  auto line = [&](uint8_t left, uint8_t fill, uint8_t right) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', frame, Size.X);
    b.MoveChar(1, left, frame, 1);
    b.MoveChar(2, fill, frame, Size.X - 4);
    b.MoveChar(Size.X - 2, right, frame, 1);
    return b;
  };
  int y = 0;
  WriteLine(0, y++, Size.X, 1, line(0xDA, 0xC4, 0xBF));
  for (const TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next, ++y) {
    if (!p->Name) {
      WriteLine(0, y, Size.X, 1, line(0xC3, 0xC4, 0xB4));
      continue;
    }
    uint16_t color = p->Disabled ? cNormDisabled : cNormal;
    if (p == Current) color = p->Disabled ? cSelDisabled : cSelect;
    TDrawBuffer b = line(0xB3, ' ', 0xB3);
    b.MoveChar(2, ' ', static_cast<uint8_t>(color), Size.X - 4);
    b.MoveCStr(3, *p->Name, color);
    if (p->Command == 0) b.PutChar(Size.X - 4, 0x10);
    else if (p->Param)
      b.MoveStr(Size.X - 3 - static_cast<int>(p->Param->size()), *p->Param, static_cast<uint8_t>(color));
    WriteLine(0, y, Size.X, 1, b);
  }
  WriteLine(0, y, Size.X, 1, line(0xC0, 0xC4, 0xD9));
}

// --- TMenuBar.

TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuView(bounds, aMenu, nullptr) {
  GrowMode = gfGrowHiX;
  // The bar sees keys ahead of the focused view, so its shortcuts work wherever the focus is.
  Options |= ofPreProcess;
}

// Each name takes its length plus a blank on either side: two names of four letters span 1 to 7
// and 7 to 13. A separator has zero width and so contains no point.
TRect TMenuBar::GetItemRect(const TMenuItem* item) const {
  int x = 1;
  for (const TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next) {
    const int w = p->Name ? CStrLen(*p->Name) + 2 : 0;
    if (p == item) return {x, 0, x + w, 1};
    x += w;
  }
  return {0, 0, 0, 0};
}

void TMenuBar::Draw() {
  const uint16_t cNormal = GetColor(0x0301);
  const uint16_t cSelect = GetColor(0x0604);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(cNormal), Size.X);
  for (const TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next) {
    if (!p->Name) continue;
    const TRect r = GetItemRect(p);
    const uint16_t color = p == Current ? cSelect : cNormal;
    b.MoveChar(r.A.X, ' ', static_cast<uint8_t>(color), r.B.X - r.A.X);
    b.MoveCStr(r.A.X + 1, *p->Name, color);
  }
  WriteLine(0, 0, Size.X, 1, b);
}

// --- The status line.

TStatusItem* NewStatusKey(std::string_view text, uint16_t keyCode, uint16_t command, TStatusItem* next) {
  auto* item = new TStatusItem;
  item->Next = next;
  // An empty text is stored as null, so the key works without taking room on the line.
  item->Text = NewStr(text);
  item->KeyCode = keyCode;
  item->Command = command;
  return item;
}

TStatusDef* NewStatusDef(uint16_t min, uint16_t max, TStatusItem* items, TStatusDef* next) {
  auto* def = new TStatusDef;
  def->Next = next;
  def->Min = min;
  def->Max = max;
  def->Items = items;
  return def;
}

// These keys come before next in the chain and HandleEvent takes the first match, so an entry in
// next cannot override them.
TStatusItem* StdStatusKeys(TStatusItem* next) {
  return NewStatusKey(
      "", kbAltX, cmQuit,
      NewStatusKey("", kbF10, cmMenu,
                   NewStatusKey("", kbAltF3, cmClose,
                                NewStatusKey("", kbF5, cmZoom,
                                             NewStatusKey("", kbCtrlF5, cmResize,
                                                          NewStatusKey("", kbF6, cmNext,
                                                                       NewStatusKey("", kbShiftF6, cmPrev, next)))))));
}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef* aDefs) : TView(bounds), Defs(aDefs) {
  Options |= ofPreProcess;
  EventMask |= evBroadcast;
  GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  Update();
}

// Frees every def with its items, so an item chain must belong to one def only.
TStatusLine::~TStatusLine() {
  for (TStatusDef* d = Defs; d;) {
    for (TStatusItem* i = d->Items; i;) {
      TStatusItem* n = i->Next;
      DisposeStr(i->Text);
      delete i;
      i = n;
    }
    TStatusDef* n = d->Next;
    delete d;
    d = n;
  }
}

TPalette TStatusLine::GetPalette() const { return "\x02\x03\x04\x05\x06\x07"; }

// The first def whose range holds HelpCtx wins, so narrow ranges belong ahead of wide ones. With
// no match the line is blank and its keys do nothing. Nothing is redrawn here.
void TStatusLine::Update() {
  TStatusDef* d = Defs;
  while (d && (HelpCtx < d->Min || HelpCtx > d->Max)) d = d->Next;
  Items = d ? d->Items : nullptr;
}

void TStatusLine::Draw() { DrawSelect(nullptr); }

void TStatusLine::DrawSelect(const TStatusItem* selected) {
  const uint16_t cNormal = GetColor(0x0301);
  const uint16_t cSelect = GetColor(0x0604);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(cNormal), Size.X);
  int i = 0;
  for (const TStatusItem* t = Items; t; t = t->Next) {
    if (!t->Text) continue;
    const int l = CStrLen(*t->Text);
    // The text must fit, but its trailing blank may be cut: at Size.X 80 and i 70, a length of 9
    // is drawn and one of 10 ends the loop.
    if (i + l >= Size.X) break;
    const uint16_t color = t == selected ? cSelect : cNormal;
    b.MoveChar(i, ' ', static_cast<uint8_t>(color), 1);
    b.MoveCStr(i + 1, *t->Text, color);
    b.MoveChar(i + l + 1, ' ', static_cast<uint8_t>(color), 1);
    i += l + 2;
  }
  WriteLine(0, 0, Size.X, 1, b);
}

TStatusItem* TStatusLine::ItemAt(TPoint local) const {
  if (local.Y != 0) return nullptr;
  int i = 0;
  for (TStatusItem* t = Items; t; t = t->Next) {
    if (!t->Text) continue;
    const int k = i + CStrLen(*t->Text) + 2;
    if (local.X >= i && local.X < k) return t;
    i = k;
  }
  return nullptr;
}

void TStatusLine::HandleEvent(TEvent& e) {
  TView::HandleEvent(e);
  switch (e.What) {
    case evMouseDown: {
      const TStatusItem* t = nullptr;
      for (bool tracking = true;;) {
        const TPoint p = MakeLocal(e.Mouse.Where);
        t = GetExtent().Contains(p) ? ItemAt(p) : nullptr;
        DrawSelect(t);
        // The item is looked up once more after MouseEvent ends the drag, so the position of the
        // release decides, and a release off the items posts nothing.
        if (!tracking || e.What == evMouseUp) break;
        tracking = MouseEvent(e, evMouseMove);
      }
      if (t && e.What == evMouseUp) {
        TEvent c;
        c.What = evCommand;
        c.Command = t->Command;
        PutEvent(c);
      }
      ClearEvent(e);
      DrawView();
      break;
    }
    case evKeyDown:
      for (const TStatusItem* t = Items; t; t = t->Next)
        if (e.KeyCode == t->KeyCode) {
          // The event is changed in place rather than cleared and posted, so the views after this
          // one receive the command in the same pass.
          e.What = evCommand;
          e.Command = t->Command;
          e.InfoPtr = nullptr;
          return;
        }
      break;
    case evBroadcast:
      if (e.Command == cmCommandSetChanged) DrawView();
      break;
    default:
      break;
  }
}

}  // namespace tv
