/*
 * Provides what views share: cell buffers, marked texts, output, geometry, focus, colours and
 * messages. DrawView calls Draw, which fills a buffer and hands it to WriteBuf or WriteLine; these
 * send each cell through PutCell to ScreenCell, which climbs the owner chain to decide whether it
 * shows. No clip region is stored, so the order of Children and the current bounds and flags
 * decide what is visible. Event requests also climb the chain, while Message calls a receiver
 * directly.
 */
#include "tv/Views.h"

#include <algorithm>

#include "vga/Adapter.h"
#include "vga/Keyboard.h"

namespace tv {

// --- Draw buffer and ~-marked texts.

void TDrawBuffer::MoveChar(int indent, uint8_t ch, uint8_t attr, int count) {
  // Clipping keeps the right end in place: indent -2 with count 5 fills cells 0 to 2.
  for (int i = std::max(indent, 0); i < indent + count && i < MaxWidth; ++i) {
    uint16_t& c = cells_[static_cast<std::size_t>(i)];
    if (ch) c = static_cast<uint16_t>((c & 0xFF00) | ch);
    if (attr) c = static_cast<uint16_t>((c & 0x00FF) | attr << 8);
  }
}

// Characters cut off on the left still count in the result, so indent plus the result is where a
// following text starts. "abcde" at -2 puts "cde" in cells 0 to 2 and returns 5.
int TDrawBuffer::MoveStr(int indent, std::string_view str, uint8_t attr) {
  int n = 0;
  for (const char ch : str) {
    const int i = indent + n;
    if (i >= MaxWidth) break;
    if (i >= 0) {
      uint16_t& c = cells_[static_cast<std::size_t>(i)];
      c = static_cast<uint16_t>((attr ? attr << 8 : (c & 0xFF00)) | static_cast<uint8_t>(ch));
    }
    ++n;
  }
  return n;
}

// Marks take no cell and do not count in the result. "~F~ile" with attrs 0x1270 gives F the
// attribute 0x12 and the rest 0x70, and returns 4. Unlike in MoveStr, an attribute of 0 is written
// as it is.
int TDrawBuffer::MoveCStr(int indent, std::string_view str, uint16_t attrs) {
  bool high = false;
  int n = 0;
  for (const char ch : str) {
    if (ch == '~') {
      high = !high;
      continue;
    }
    const int i = indent + n;
    if (i >= MaxWidth) break;
    const uint8_t attr = static_cast<uint8_t>(high ? attrs >> 8 : attrs & 0xFF);
    if (i >= 0) cells_[static_cast<std::size_t>(i)] = static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(ch));
    ++n;
  }
  return n;
}

void TDrawBuffer::PutChar(int indent, uint8_t ch) { MoveChar(indent, ch, 0, 1); }

int CStrLen(std::string_view s) {
  return static_cast<int>(s.size() - static_cast<std::size_t>(std::count(s.begin(), s.end(), '~')));
}

uint8_t UpCase866(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  // The lower-case Cyrillic letters lie in two separate runs, so each has its own offset: 0xA0
  // becomes 0x80 and 0xE0 becomes 0x90.
  if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);  // а..п
  if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);  // р..я
  if (c == 0xF1) return 0xF0;                                         // ё
  return c;
}

uint8_t HotKey(std::string_view s) {
  const auto p = s.find('~');
  // Only the first mark counts, and a mark at the very end has no letter after it.
  return p == std::string_view::npos || p + 1 >= s.size() ? 0 : UpCase866(static_cast<uint8_t>(s[p + 1]));
}

uint16_t GetAltCode(uint8_t c) { return c ? vga::AltLetterKey(static_cast<char>(UpCase866(c))) : 0; }

uint8_t GetAltChar(uint16_t keyCode) {
  // A code with a low byte carries a character, so it is not taken for an Alt code.
  if (keyCode & 0xFF) return 0;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (vga::AltLetterKey(c) == keyCode) return static_cast<uint8_t>(c);
  return 0;
}

// --- Cell output.
namespace {

bool InShadow(const TRect& r, TPoint p) {
  // For a view from (10,5) to (20,10) the strips are (20,6) to (22,11) and (12,10) to (20,11); the
  // corner belongs to the right one.
  const TRect right(r.B.X, r.A.Y + ShadowSize.Y, r.B.X + ShadowSize.X, r.B.Y + ShadowSize.Y);
  const TRect below(r.A.X + ShadowSize.X, r.B.Y, r.B.X, r.B.Y + ShadowSize.Y);
  return right.Contains(p) || below.Contains(p);
}

void PutCell(const TView* v, TPoint p, uint16_t cell) {
  TPoint screen;
  bool shade = false;
  // Cells that do not show are dropped here, so drawing code may write beyond its view.
  if (!ScreenCell(v, p, screen, shade)) return;
  vga::TextCell& c = vga::TextScreen()[screen.Y * vga::TextCols + screen.X];
  c.Char = static_cast<uint8_t>(cell & 0xFF);
  c.Attr = shade ? ShadowAttr : static_cast<uint8_t>(cell >> 8);
}

}  // namespace

bool ScreenCell(const TView* v, TPoint p, TPoint& screen, bool& shade) {
  // Each round has p in cur's coordinates, clips it to cur, converts it to the owner's coordinates
  // and tests the siblings in front. shade is only ever set, so the caller must pass it in as
  // false.
  for (const TView* cur = v;;) {
    if (!cur->GetExtent().Contains(p)) return false;
    const TGroup* g = cur->Owner;
    if (!g) {
      if (!(cur->State & sfExposed)) return false;
      if (p.X >= vga::TextCols || p.Y >= vga::TextRows) return false;
      screen = p;
      return true;
    }
    p += cur->Origin;
    const auto it = std::find(g->Children.begin(), g->Children.end(), cur);
    // A view that its owner does not list counts as hidden.
    if (it == g->Children.end()) return false;
    // Children runs from back to front, so only later siblings can cover cur. A shadow does not
    // end the search, because a view further on may still cover the cell.
    for (auto s = it + 1; s != g->Children.end(); ++s) {
      if (!((*s)->State & sfVisible)) continue;
      const TRect r = (*s)->GetBounds();
      if (r.Contains(p)) return false;
      if (((*s)->State & sfShadow) && InShadow(r, p)) shade = true;
    }
    cur = g;
  }
}

// --- TView.

TView::TView(const TRect& bounds) { SetBounds(bounds); }

// Clearing Current keeps the owner from holding a dangling pointer. The erase shifts
// Owner->Children, so code that deletes views while walking that list must allow for it.
TView::~TView() {
  if (Owner) {
    auto& c = Owner->Children;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    if (Owner->Current == this) Owner->Current = nullptr;
  }
}

void TView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(GetColor(1)), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

void TView::HandleEvent(TEvent& e) {
  // A click on an unselected view is spent on focusing it. It stays for the subclass to act on
  // only if the focus moved and ofFirstClick is set.
  if (e.What == evMouseDown && !(State & (sfSelected | sfDisabled)) && (Options & ofSelectable))
    if (!Focus() || !(Options & ofFirstClick)) ClearEvent(e);
}

void TView::SetState(uint16_t aState, bool enable) {
  if (enable) State |= aState;
  else State &= static_cast<uint16_t>(~aState);
  if (!Owner) return;
  if (aState & sfVisible) {
    // Comes before the repaint, so that the owner draws with its current view already settled.
    if (Options & ofSelectable) Owner->ResetCurrent();
    Owner->DrawView();
  }
  if (aState & (sfCursorVis | sfCursorIns)) ResetCursor();
  if (aState & sfFocused) {
    // State is already updated, so on losing the focus ResetCursor returns at once and leaves the
    // cursor to the next focused view.
    ResetCursor();
    Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
  }
}

bool TView::Valid(uint16_t) { return true; }

void TView::GetEvent(TEvent& e) {
  // Without an owner the event is emptied, so the caller does not act on an old one again.
  if (Owner) Owner->GetEvent(e);
  else e.What = evNothing;
}

void TView::PutEvent(const TEvent& e) {
  if (Owner) Owner->PutEvent(e);
}

void TView::EndModal(uint16_t command) {
  if (Owner) Owner->EndModal(command);
}

void TView::EventError(TEvent& e) {
  if (Owner) Owner->EventError(e);
}

void TView::SizeLimits(TPoint& min, TPoint& max) const {
  min = {0, 0};
  max = Owner ? Owner->Size : TPoint{INT16_MAX, INT16_MAX};
}

void TView::SetBounds(const TRect& bounds) {
  Origin = bounds.A;
  Size = bounds.B - bounds.A;
}

void TView::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  DrawView();
}

void TView::CalcBounds(TRect& bounds, TPoint delta) const {
  bounds = GetBounds();
  auto grow = [&](int& i, int d, int s) { i += (GrowMode & gfGrowRel) && s ? i * d / s : d; };
  // The owner must already have its new size; subtracting delta gives the old one, the base for
  // relative growth. If the owner grew from 80 to 100, an edge at 40 moves by 40 * 20 / 80 to 50
  // with gfGrowRel, and to 60 without it.
  const TPoint s = Owner ? Owner->Size - delta : TPoint{};
  if (GrowMode & gfGrowLoX) grow(bounds.A.X, delta.X, s.X);
  if (GrowMode & gfGrowHiX) grow(bounds.B.X, delta.X, s.X);
  if (GrowMode & gfGrowLoY) grow(bounds.A.Y, delta.Y, s.Y);
  if (GrowMode & gfGrowHiY) grow(bounds.B.Y, delta.Y, s.Y);
  TPoint min, max;
  SizeLimits(min, max);
  // The low edge stays and the high edge gives way. The inner max keeps the clamp limits in order
  // when the owner is smaller than the minimum size, so the minimum wins.
  bounds.B.X = bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, min.X, std::max(min.X, max.X));
  bounds.B.Y = bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, min.Y, std::max(min.Y, max.Y));
}

void TView::Locate(TRect bounds) {
  TPoint min, max;
  SizeLimits(min, max);
  bounds.B.X = bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, min.X, std::max(min.X, max.X));
  bounds.B.Y = bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, min.Y, std::max(min.Y, max.Y));
  if (bounds == GetBounds()) return;
  // A pure move skips ChangeBounds, so overrides of it run only when the size changes.
  if (bounds.B - bounds.A == Size) SetBounds(bounds);
  else ChangeBounds(bounds);
  // What the view uncovered and where it went: the owner repaints both.
  if (Owner && (State & sfVisible)) Owner->DrawView();
}

void TView::MoveTo(int x, int y) { Locate({x, y, x + Size.X, y + Size.Y}); }
void TView::GrowTo(int x, int y) { Locate({Origin.X, Origin.Y, Origin.X + x, Origin.Y + y}); }

bool TView::MouseEvent(TEvent& e, uint16_t mask) {
  do {
    // Ends the wait when the program is to quit, as no button release may come then. Events that
    // are neither in mask nor a release are read and dropped.
    if (vga::QuitRequested()) return false;
    GetEvent(e);
  } while (!(e.What & (mask | evMouseUp)));
  return e.What != evMouseUp;
}

void TView::DragView(TEvent& e, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize) {
  SetState(sfDragging, true);
  // The distance from pointer to corner is kept so that the view does not jump to the pointer.
  // With the origin at 10 and the pointer at 14 it is -4, so a pointer at 20 gives 16.
  const TPoint grab = (mode & dmDragMove) ? Origin - e.Mouse.Where : Size - e.Mouse.Where;
  while (MouseEvent(e, evMouseMove)) {
    const TPoint p = e.Mouse.Where + grab;
    if (mode & dmDragMove) {
      // The whole title row may not leave the owner at the top; elsewhere one
      // column or row stays inside it.
      int x = std::clamp(p.X, limits.A.X - Size.X + 1, limits.B.X - 1);
      int y = std::clamp(p.Y, limits.A.Y, limits.B.Y - 1);
      // These flags keep the whole view inside on their side. The right limit is applied after the
      // left, so it wins for a view wider than the limits. The top needs no test here because the
      // clamp of y already holds it.
      if (DragMode & dmLimitLoX) x = std::max(x, limits.A.X);
      if (DragMode & dmLimitHiX) x = std::min(x, limits.B.X - Size.X);
      if (DragMode & dmLimitHiY) y = std::min(y, limits.B.Y - Size.Y);
      MoveTo(x, y);
    } else {
      GrowTo(std::clamp(p.X, minSize.X, maxSize.X), std::clamp(p.Y, minSize.Y, maxSize.Y));
    }
  }
  SetState(sfDragging, false);
}

void TView::Select() {
  if (!(Options & ofSelectable) || !Owner) return;
  // MakeFirst also makes the view current, so both branches end in SetCurrent.
  if (Options & ofTopSelect) MakeFirst();
  else Owner->SetCurrent(this, normalSelect);
}

bool TView::Focus() {
  if (State & (sfSelected | sfModal)) return true;
  if (!Owner) return true;
  // Owners take the focus first, from the top down. Then the owner's current view may refuse to
  // let go through Valid, in which case this view is not selected.
  if (!Owner->Focus()) return false;
  if (Owner->Current && !Owner->Current->Valid(cmReleasedFocus)) return false;
  Select();
  return true;
}

void TView::MakeFirst() {
  if (!Owner) return;
  auto& c = Owner->Children;
  const auto it = std::find(c.begin(), c.end(), this);
  // The last child is the front-most; a view already there keeps its place.
  if (it != c.end() && it + 1 != c.end()) {
    c.erase(it);
    c.push_back(this);
  }
  Owner->SetCurrent(this, normalSelect);
  Owner->DrawView();
}

TPoint TView::MakeGlobal(TPoint p) const {
  for (const TView* v = this; v; v = v->Owner) p += v->Origin;
  return p;
}

// The result is not clipped: a point outside the view gives negative or too large coordinates,
// which callers such as the scroll bar's drag limit themselves.
TPoint TView::MakeLocal(TPoint p) const { return p - MakeGlobal({0, 0}); }

bool TView::MouseInView(TPoint where) const { return GetExtent().Contains(MakeLocal(where)); }

// Tests flags only, as a cheap check before drawing. Whether other views cover this one is left to
// ScreenCell, cell by cell.
bool TView::Exposed() const {
  const TView* v = this;
  for (; v->Owner; v = v->Owner)
    if (!(v->State & sfVisible)) return false;
  return (v->State & (sfVisible | sfExposed)) == (sfVisible | sfExposed);
}

void TView::DrawView() {
  if (!Exposed()) return;
  Draw();
  if (State & sfFocused) ResetCursor();
}

// Indices count from 1, and each palette's entry is the index for the next palette up. Index 2 in
// a palette whose second byte is 5 goes on as 5; an empty palette passes it on unchanged. Zero is
// an error at each stage.
uint8_t TView::MapColor(uint8_t index) const {
  if (index == 0) return ErrorAttr;
  for (const TView* v = this; v; v = v->Owner) {
    const TPalette p = v->GetPalette();
    if (p.empty()) continue;
    if (index > p.size()) return ErrorAttr;
    index = static_cast<uint8_t>(p[index - 1]);
    if (index == 0) return ErrorAttr;
  }
  return index;
}

uint16_t TView::GetColor(uint16_t color) const {
  uint16_t result = MapColor(static_cast<uint8_t>(color & 0xFF));
  // A high byte of 0 means no second colour; mapping it would yield ErrorAttr.
  if (color >> 8) result = static_cast<uint16_t>(result | MapColor(static_cast<uint8_t>(color >> 8)) << 8);
  return result;
}

void TView::WriteBuf(int x, int y, int w, int h, const uint16_t* buf) {
  if (!Exposed()) return;
  // w is also the row length of buf, so the rows must be packed without gaps.
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) PutCell(this, {x + col, y + row}, buf[row * w + col]);
}

void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& b) {
  if (!Exposed()) return;
  // At does not check its index, so a view wider than the buffer must be cut here.
  w = std::min(w, TDrawBuffer::MaxWidth);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) PutCell(this, {x + col, y + row}, b.At(col));
}

void TView::ResetCursor() const {
  // The hardware cursor is shared, so only the focused view may move or hide it.
  if (!(State & sfFocused)) return;
  vga::CursorState& c = vga::Cursor();
  TPoint screen;
  bool shade = false;
  // A cursor cell that is clipped or covered hides the cursor, so it does not blink on top of
  // another view.
  if ((State & sfCursorVis) && ScreenCell(this, Cursor, screen, shade)) {
    c.X = screen.X;
    c.Y = screen.Y;
    c.Visible = true;
  } else {
    c.Visible = false;
  }
}

TView* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
  if (!receiver) return nullptr;
  TEvent e;
  e.What = what;
  e.Command = command;
  e.InfoPtr = infoPtr;
  receiver->HandleEvent(e);
  // ClearEvent stores the clearing view in InfoPtr, which is how the answer gets back. If the
  // event was not cleared, InfoPtr still holds the sender's value and must not be returned.
  return e.What == evNothing ? static_cast<TView*>(e.InfoPtr) : nullptr;
}

}  // namespace tv
