/*
 * Implements a tree of text-mode views: a view builds lines of character and attribute cells in a
 * draw buffer, and each cell climbs the owner chain to the text screen, clipped by owners and by
 * siblings in front. Children is kept back to front, so painting walks it forwards and mouse hit
 * tests walk it backwards. Events go down from a group to its children, while GetEvent, PutEvent
 * and EndModal go up through Owner. Scroll bars, scrollers and lists keep in step through
 * broadcasts sent to their owner. An event whose What is evNothing counts as handled, so a handler
 * tests What again after calling its base class.
 */
#include "tv/Views.h"

#include <algorithm>

#include "vga/Adapter.h"
#include "vga/Keyboard.h"

namespace tv {

// --- Draw buffer and ~-marked texts.

void TDrawBuffer::MoveChar(int indent, uint8_t ch, uint8_t attr, int count) {
  // A zero ch or attr leaves that half of the cell as it was, which is how PutChar and
  // PutAttribute change one without the other. The end is reckoned from the unclipped indent, so
  // indent -2 with count 5 fills cells 0 to 2.
  for (int i = std::max(indent, 0); i < indent + count && i < MaxWidth; ++i) {
    uint16_t& c = cells_[static_cast<std::size_t>(i)];
    if (ch) c = static_cast<uint16_t>((c & 0xFF00) | ch);
    if (attr) c = static_cast<uint16_t>((c & 0x00FF) | attr << 8);
  }
}

// Returns the number of characters passed over, including those left of column 0: "abcd" at indent
// -2 stores c and d in cells 0 and 1 and returns 4. Characters from MaxWidth on are neither stored
// nor counted.
int TDrawBuffer::MoveStr(int indent, std::string_view str, uint8_t attr) {
  int n = 0;
  for (const char ch : str) {
    const int i = indent + n;
    if (i >= MaxWidth) break;
    if (i >= 0) {
      uint16_t& c = cells_[static_cast<std::size_t>(i)];
      // A zero attr keeps the attribute already in the cell.
      c = static_cast<uint16_t>((attr ? attr << 8 : (c & 0xFF00)) | static_cast<uint8_t>(ch));
    }
    ++n;
  }
  return n;
}

// The low byte of attrs colours plain text and the high byte the text between tildes; a tilde
// flips the two and takes no column. With attrs 0x7470, "~F~ile" gives F 0x74 and "ile" 0x70, and
// returns 4. Unlike in MoveStr, a zero attribute is stored as it is.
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
void TDrawBuffer::PutAttribute(int indent, uint8_t attr) { MoveChar(indent, 0, attr, 1); }

// Gives the columns MoveCStr needs when nothing is cut: "~F~ile" has 6 characters less 2 tildes,
// so 4.
int CStrLen(std::string_view s) {
  return static_cast<int>(s.size() - static_cast<std::size_t>(std::count(s.begin(), s.end(), '~')));
}

// In code page 866 the lower-case Cyrillic letters lie in two separate blocks, so each has its own
// distance to the capitals: 0xA0 becomes 0x80, but 0xE0 becomes 0x90.
uint8_t UpCase866(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);  // а..п
  if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);  // р..я
  if (c == 0xF1) return 0xF0;                                          // ё
  return c;
}

// Takes the character after the first tilde, in upper case: "E~x~it" gives X. A text with no
// tilde, or with its first tilde at the very end, gives 0.
uint8_t HotKey(std::string_view s) {
  const auto p = s.find('~');
  return p == std::string_view::npos || p + 1 >= s.size() ? 0 : UpCase866(static_cast<uint8_t>(s[p + 1]));
}

uint16_t GetAltCode(uint8_t c) { return c ? vga::AltLetterKey(static_cast<char>(UpCase866(c))) : 0; }

// The reverse of GetAltCode, found by trying the letters A to Z. A code with a non-zero low byte
// is turned away first, and 0 means no letter matched.
uint8_t GetAltChar(uint16_t keyCode) {
  if (keyCode & 0xFF) return 0;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (vga::AltLetterKey(c) == keyCode) return static_cast<uint8_t>(c);
  return 0;
}

// --- Cell output.
namespace {

// The shadow is the view's rectangle shifted by ShadowSize, less the view itself: an L made of a
// right strip and a bottom strip. If ShadowSize were {2, 1}, a view over columns 10-19 and rows
// 5-7 would shade columns 20-21 in rows 6-8 and columns 12-19 in row 8.
bool InShadow(const TRect& r, TPoint p) {
  const TRect right(r.B.X, r.A.Y + ShadowSize.Y, r.B.X + ShadowSize.X, r.B.Y + ShadowSize.Y);
  const TRect below(r.A.X + ShadowSize.X, r.B.Y, r.B.X, r.B.Y + ShadowSize.Y);
  return right.Contains(p) || below.Contains(p);
}

// Follows a cell of view v (p in v's coordinates) up to the screen.  False
// when it is clipped by an owner or covered by a view in front; shade is set
// when a view in front casts its shadow on it.
bool ScreenCell(const TView* v, TPoint p, TPoint& screen, bool& shade) {
  for (const TView* cur = v;;) {
    // Tested again at each level, so an owner clips its descendants however deep they are nested.
    if (!cur->GetExtent().Contains(p)) return false;
    const TGroup* g = cur->Owner;
    if (!g) {
      // At the root, p is taken as the screen position without adding the root's Origin.
      // MakeGlobal does add it, so the two agree only while the root sits at {0, 0}.
      if (!(cur->State & sfExposed)) return false;
      if (p.X >= vga::TextCols || p.Y >= vga::TextRows) return false;
      screen = p;
      return true;
    }
    // Sibling bounds are in the owner's coordinates, so p has to be moved there before the
    // comparison.
    p += cur->Origin;
    const auto it = std::find(g->Children.begin(), g->Children.end(), cur);
    if (it == g->Children.end()) return false;
    // Siblings later in the list are in front. A shadow does not end the walk, because a view
    // further on may still cover the cell completely.
    for (auto s = it + 1; s != g->Children.end(); ++s) {
      if (!((*s)->State & sfVisible)) continue;
      const TRect r = (*s)->GetBounds();
      if (r.Contains(p)) return false;
      if (((*s)->State & sfShadow) && InShadow(r, p)) shade = true;
    }
    cur = g;
  }
}

// A shaded cell keeps its character but takes ShadowAttr in place of its own colour.
void PutCell(const TView* v, TPoint p, uint16_t cell) {
  TPoint screen;
  bool shade = false;
  if (!ScreenCell(v, p, screen, shade)) return;
  vga::TextCell& c = vga::TextScreen()[screen.Y * vga::TextCols + screen.X];
  c.Char = static_cast<uint8_t>(cell & 0xFF);
  c.Attr = shade ? ShadowAttr : static_cast<uint8_t>(cell >> 8);
}

}  // namespace

// --- TView.

TView::TView(const TRect& bounds) { SetBounds(bounds); }

// Unlinking here is what lets the loop in TGroup's destructor end, and clearing Current keeps the
// owner from holding a pointer to a dead view.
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

// A click on an unselected view first tries to focus it. The click goes on to the derived handler
// only if that succeeds and ofFirstClick is set; TListViewer sets it, so the click that focuses a
// list also picks an item.
void TView::HandleEvent(TEvent& e) {
  if (e.What == evMouseDown && !(State & (sfSelected | sfDisabled)) && (Options & ofSelectable))
    if (!Focus() || !(Options & ofFirstClick)) ClearEvent(e);
}

// The bits change first, so the owner and the listeners called below already see the new state. A
// view without an owner only has its bits changed.
void TView::SetState(uint16_t aState, bool enable) {
  if (enable) State |= aState;
  else State &= static_cast<uint16_t>(~aState);
  if (!Owner) return;
  if (aState & sfVisible) {
    // Showing or hiding a selectable view can change which one is frontmost, so the current view
    // is chosen again before the owner repaints.
    if (Options & ofSelectable) Owner->ResetCurrent();
    Owner->DrawView();
  }
  if (aState & (sfCursorVis | sfCursorIns)) ResetCursor();
  if (aState & sfFocused) {
    // The cursor moves on gaining focus; on losing it ResetCursor returns at once, because
    // sfFocused is already cleared, and the cursor is left to the next focused view.
    ResetCursor();
    Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
  }
}

bool TView::Valid(uint16_t) { return true; }

void TView::GetEvent(TEvent& e) {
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

// Works out the bounds after the owner has grown by delta. The owner's Size must already be the
// new one, since the old size is recovered as Size - delta. With gfGrowRel an edge at 40 in an
// owner that goes from 80 to 120 moves by 40 * 40 / 80 = 20, to 60; without it the edge moves by
// the full 40, to 80. A zero old size falls back to the plain shift.
void TView::CalcBounds(TRect& bounds, TPoint delta) const {
  bounds = GetBounds();
  auto grow = [&](int& i, int d, int s) { i += (GrowMode & gfGrowRel) && s ? i * d / s : d; };
  const TPoint s = Owner ? Owner->Size - delta : TPoint{};
  if (GrowMode & gfGrowLoX) grow(bounds.A.X, delta.X, s.X);
  if (GrowMode & gfGrowHiX) grow(bounds.B.X, delta.X, s.X);
  if (GrowMode & gfGrowLoY) grow(bounds.A.Y, delta.Y, s.Y);
  if (GrowMode & gfGrowHiY) grow(bounds.B.Y, delta.Y, s.Y);
  TPoint min, max;
  SizeLimits(min, max);
  // The near edge stays and the far edge gives way. std::clamp needs its lower limit not to exceed
  // the upper one, and the inner max ensures that when an owner is smaller than the minimum, such
  // as a window of minimum width 16 in an owner 10 wide.
  bounds.B.X = bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, min.X, std::max(min.X, max.X));
  bounds.B.Y = bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, min.Y, std::max(min.Y, max.Y));
}

void TView::Locate(TRect bounds) {
  TPoint min, max;
  SizeLimits(min, max);
  bounds.B.X = bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, min.X, std::max(min.X, max.X));
  bounds.B.Y = bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, min.Y, std::max(min.Y, max.Y));
  if (bounds == GetBounds()) return;
  // A pure move leaves the size alone, so the children need no new bounds, and the owner's repaint
  // below draws the view in its new place. A change of size has to go through ChangeBounds, which
  // groups use to lay out their children.
  if (bounds.B - bounds.A == Size) SetBounds(bounds);
  else ChangeBounds(bounds);
  // What the view uncovered and where it went: the owner repaints both.
  if (Owner && (State & sfVisible)) Owner->DrawView();
}

void TView::MoveTo(int x, int y) { Locate({x, y, x + Size.X, y + Size.Y}); }
void TView::GrowTo(int x, int y) { Locate({Origin.X, Origin.Y, Origin.X + x, Origin.Y + y}); }

// Reads and drops events until one in mask or a button release arrives. It returns true for the
// former and false for a release. It also returns false when quitting, with e left as it was, so a
// caller that needs a real release has to check e.What.
bool TView::MouseEvent(TEvent& e, uint16_t mask) {
  do {
    if (vga::QuitRequested()) return false;
    GetEvent(e);
  } while (!(e.What & (mask | evMouseUp)));
  return e.What != evMouseUp;
}

void TView::DragView(TEvent& e, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize) {
  SetState(sfDragging, true);
  // The distance from the pointer to the origin, or to the size, is fixed at the start so that the
  // grabbed spot stays under the pointer. With Origin {10, 5} and the mouse at {14, 5}, grab is
  // {-4, 0}; a mouse at {20, 7} then puts the origin at {16, 7}. The owner's own offset cancels
  // out, so screen and owner coordinates can be mixed here.
  const TPoint grab = (mode & dmDragMove) ? Origin - e.Mouse.Where : Size - e.Mouse.Where;
  while (MouseEvent(e, evMouseMove)) {
    const TPoint p = e.Mouse.Where + grab;
    if (mode & dmDragMove) {
      // The whole title row may not leave the owner at the top; elsewhere one
      // column or row stays inside it.
      int x = std::clamp(p.X, limits.A.X - Size.X + 1, limits.B.X - 1);
      int y = std::clamp(p.Y, limits.A.Y, limits.B.Y - 1);
      // The DragMode limits tighten the range above: with limits 0 to 80 and a view 20 wide, x
      // runs from -19 to 79, but dmLimitHiX stops it at 60 so that the right edge stays inside.
      // The top edge needs no flag, since the clamp of y already holds it.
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
  if (Options & ofTopSelect) MakeFirst();
  else Owner->SetCurrent(this, normalSelect);
}

// Focus is gained from the outside in: the owner has to get it first, then the owner's current
// view has to agree to let go, and only then is this view selected. A refusal at one level returns
// false, though owners focused before it stay so. A selected or modal view ends the climb.
bool TView::Focus() {
  if (State & (sfSelected | sfModal)) return true;
  if (!Owner) return true;
  if (!Owner->Focus()) return false;
  if (Owner->Current && !Owner->Current->Valid(cmReleasedFocus)) return false;
  Select();
  return true;
}

// The end of Children is the front, so raising a view means moving it there.
void TView::MakeFirst() {
  if (!Owner) return;
  auto& c = Owner->Children;
  const auto it = std::find(c.begin(), c.end(), this);
  if (it != c.end() && it + 1 != c.end()) {
    c.erase(it);
    c.push_back(this);
  }
  // Select would not do here: for a view with ofTopSelect it calls MakeFirst again, without end.
  Owner->SetCurrent(this, normalSelect);
  Owner->DrawView();
}

TPoint TView::MakeGlobal(TPoint p) const {
  for (const TView* v = this; v; v = v->Owner) p += v->Origin;
  return p;
}

// MakeGlobal({0, 0}) is this view's top left corner on the screen, so a corner at {10, 5} turns
// the point {12, 6} into {2, 1}.
TPoint TView::MakeLocal(TPoint p) const { return p - MakeGlobal({0, 0}); }

bool TView::MouseInView(TPoint where) const { return GetExtent().Contains(MakeLocal(where)); }

// Checks flags only: each view up the chain must be visible, and the root must also have
// sfExposed. Whether another view covers a given cell is left to ScreenCell.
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

// Each palette turns a 1-based index into an index for the next palette up, and what leaves the
// last one is the screen attribute. If an entry 3 holds 2 and the owner's entry 2 holds 9, index 3
// reaches the next owner as 9. Views with an empty palette pass the index on unchanged; index 0 or
// one past the end of a palette gives ErrorAttr.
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

// Maps two indexes at once, one per byte, giving the pair of attributes MoveCStr expects. A zero
// high byte stays zero rather than becoming ErrorAttr.
uint16_t TView::GetColor(uint16_t color) const {
  uint16_t result = MapColor(static_cast<uint8_t>(color & 0xFF));
  if (color >> 8) result = static_cast<uint16_t>(result | MapColor(static_cast<uint8_t>(color >> 8)) << 8);
  return result;
}

// buf must hold w * h cells, row after row without gaps. With w of 1 consecutive cells run
// downwards, which is how a vertical scroll bar draws from a single line.
void TView::WriteBuf(int x, int y, int w, int h, const uint16_t* buf) {
  if (!Exposed()) return;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) PutCell(this, {x + col, y + row}, buf[row * w + col]);
}

// Repeats the same buffer line on each of the h rows, so a fill needs one buffer. The width is
// capped because the buffer has no cells beyond MaxWidth; clipping to the view happens cell by
// cell in PutCell.
void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& b) {
  if (!Exposed()) return;
  w = std::min(w, TDrawBuffer::MaxWidth);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) PutCell(this, {x + col, y + row}, b.At(col));
}

void TView::WriteChar(int x, int y, uint8_t ch, uint8_t color, int count) {
  TDrawBuffer b;
  b.MoveChar(0, ch, MapColor(color), count);
  WriteLine(x, y, count, 1, b);
}

void TView::WriteStr(int x, int y, std::string_view str, uint8_t color) {
  TDrawBuffer b;
  const int n = b.MoveStr(0, str, MapColor(color));
  WriteLine(x, y, n, 1, b);
}

void TView::SetCursor(int x, int y) {
  Cursor = {x, y};
  ResetCursor();
}

// The screen has one cursor, so a view without focus must leave it alone. A focused view hides it
// when the cursor is switched off or its cell is clipped or covered.
void TView::ResetCursor() const {
  if (!(State & sfFocused)) return;
  vga::CursorState& c = vga::Cursor();
  TPoint screen;
  bool shade = false;
  if ((State & sfCursorVis) && ScreenCell(this, Cursor, screen, shade)) {
    c.X = screen.X;
    c.Y = screen.Y;
    c.Visible = true;
  } else {
    c.Visible = false;
  }
}

// Delivers the event directly, without a queue. The result is null unless a handler left the event
// as evNothing; then it is whatever InfoPtr holds, which lets a receiver answer.
TView* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
  if (!receiver) return nullptr;
  TEvent e;
  e.What = what;
  e.Command = command;
  e.InfoPtr = infoPtr;
  receiver->HandleEvent(e);
  return e.What == evNothing ? static_cast<TView*>(e.InfoPtr) : nullptr;
}

// --- TGroup.

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  Options |= ofSelectable;
  EventMask = 0xFFFF;
}

// A group owns its children. Each deleted child takes itself out of Children in TView's
// destructor, so back() is a new view on each pass.
TGroup::~TGroup() {
  Current = nullptr;
  while (!Children.empty()) delete Children.back();
}

void TGroup::Draw() {
  for (std::size_t i = 0; i < Children.size(); ++i) DrawSubView(Children[i]);
}

void TGroup::DrawSubView(TView* p) {
  if (!(p->State & sfVisible) || !Exposed()) return;
  p->Draw();
  if (p->State & sfShadow) ShadeUnder(p);
}

// Recolours cells already on the screen, so a view drawn alone, as Insert does, still casts its
// shadow on neighbours that are not repainted. p must be in Children.
void TGroup::ShadeUnder(const TView* p) {
  const TRect r = p->GetBounds();
  const auto it = std::find(Children.begin(), Children.end(), p);
  for (int y = r.A.Y + ShadowSize.Y; y < r.B.Y + ShadowSize.Y; ++y)
    for (int x = r.A.X + ShadowSize.X; x < r.B.X + ShadowSize.X; ++x) {
      const TPoint q{x, y};
      if (r.Contains(q)) continue;
      bool covered = false;
      // ScreenCell starts from the group itself here and so does not look at the group's own
      // children; those in front of p have to be checked separately.
      for (auto s = it + 1; s < Children.end() && !covered; ++s)
        covered = ((*s)->State & sfVisible) && (*s)->GetBounds().Contains(q);
      TPoint screen;
      bool shade = false;
      if (covered || !ScreenCell(this, q, screen, shade)) continue;
      vga::TextScreen()[screen.Y * vga::TextCols + screen.X].Attr = ShadowAttr;
    }
}

// A disabled view gets no mouse or key events but still hears broadcasts. In the pre- and
// post-process phases only views that asked for them pass, and the view's own EventMask has the
// last word.
void TGroup::DoHandleEvent(TView* p, TEvent& e) {
  if (!p || e.What == evNothing) return;
  if ((p->State & sfDisabled) && (e.What & (PositionalEvents | FocusedEvents))) return;
  if (Phase == phPreProcess && !(p->Options & ofPreProcess)) return;
  if (Phase == phPostProcess && !(p->Options & ofPostProcess)) return;
  if (e.What & p->EventMask) p->HandleEvent(e);
}

void TGroup::HandleEvent(TEvent& e) {
  TView::HandleEvent(e);
  if (e.What & FocusedEvents) {
    // A copy of the list: a handler may insert or remove views.
    const std::vector<TView*> views = Children;
    // Three passes: views with ofPreProcess, then the current view, then views with ofPostProcess.
    // Once one clears the event, DoHandleEvent skips the rest, so a post-process scroll bar sees
    // just the keys the focused view did not want.
    Phase = phPreProcess;
    for (TView* v : views) DoHandleEvent(v, e);
    Phase = phFocused;
    DoHandleEvent(Current, e);
    Phase = phPostProcess;
    for (TView* v : views) DoHandleEvent(v, e);
    Phase = phFocused;
  } else if (e.What & PositionalEvents) {
    // A mouse event goes to the frontmost visible view under the pointer and to no other.
    Phase = phFocused;
    DoHandleEvent(ViewAt(MakeLocal(e.Mouse.Where)), e);
  } else if (e.What != evNothing) {
    // Broadcasts are offered to each child; phFocused is set so that neither the pre- nor the
    // post-process filter holds them back.
    Phase = phFocused;
    const std::vector<TView*> views = Children;
    for (TView* v : views) DoHandleEvent(v, e);
  }
}

TView* TGroup::ViewAt(TPoint p) const {
  for (auto it = Children.rbegin(); it != Children.rend(); ++it)
    if (((*it)->State & sfVisible) && (*it)->GetBounds().Contains(p)) return *it;
  return nullptr;
}

// Being active or dragged concerns the whole group and goes to each child, while focus goes down
// only along the current view. Other bits stay with the group itself.
void TGroup::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfActive | sfDragging))
    for (TView* v : std::vector<TView*>(Children)) v->SetState(aState, enable);
  if ((aState & sfFocused) && Current) Current->SetState(sfFocused, enable);
}

bool TGroup::Valid(uint16_t command) {
  for (TView* v : Children)
    if (!v->Valid(command)) return false;
  return true;
}

uint16_t TGroup::Execute() {
  do {
    // Cleared on each round, so when Valid refuses the command the group goes on running instead
    // of ending on the old value. Once quitting is requested, a refusal no longer keeps the loop
    // alive.
    EndState = 0;
    do {
      TEvent e;
      GetEvent(e);
      HandleEvent(e);
      if (e.What != evNothing) EventError(e);
      // The machine is going away (a window closed, a script ran out):
      // every modal run ends so that the program can unwind.
      if (EndState == 0 && vga::QuitRequested()) EndState = cmCancel;
    } while (EndState == 0);
  } while (!Valid(EndState) && !vga::QuitRequested());
  return EndState;
}

// The command climbs until it meets a modal group, so a control deep in a dialog can end the
// dialog's Execute.
void TGroup::EndModal(uint16_t command) {
  if (State & sfModal) EndState = command;
  else TView::EndModal(command);
}

void TGroup::ChangeBounds(const TRect& bounds) {
  const TPoint delta = (bounds.B - bounds.A) - Size;
  // Has to come before the children are laid out, because CalcBounds reads the owner's new Size
  // and subtracts delta.
  SetBounds(bounds);
  if (delta.X || delta.Y)
    for (TView* v : Children) {
      TRect r;
      v->CalcBounds(r, delta);
      v->ChangeBounds(r);
    }
  DrawView();
}

// Puts p in front of the others and takes ownership of it. Centring splits the spare room: a view
// 30 wide in a group 80 wide starts at column 25.
void TGroup::Insert(TView* p) {
  if (!p) return;
  p->Owner = this;
  Children.push_back(p);
  if ((p->Options & ofSelectable) && (p->State & sfVisible)) ResetCurrent();
  if (p->Options & ofCenterX) p->Origin.X = (Size.X - p->Size.X) / 2;
  if (p->Options & ofCenterY) p->Origin.Y = (Size.Y - p->Size.Y) / 2;
  DrawSubView(p);
}

// Only unlinks p and does not delete it, so the caller has to keep or free it. ExecView relies on
// this.
void TGroup::Remove(TView* p) {
  const auto it = std::find(Children.begin(), Children.end(), p);
  if (it == Children.end()) return;
  Children.erase(it);
  p->Owner = nullptr;
  if (Current == p) {
    // Cleared before choosing again, so that SetCurrent does not send state changes to the view
    // that has just left.
    Current = nullptr;
    ResetCurrent();
  }
  DrawView();
}

uint16_t TGroup::ExecView(TView* p) {
  if (!p) return cmCancel;
  const uint16_t saveOptions = p->Options;
  TGroup* const saveOwner = p->Owner;
  TView* const saveCurrent = Current;
  // With ofSelectable off, Insert does not call ResetCurrent, and Select and FindNext pass p over
  // while it runs. The saved options are put back at the end.
  p->Options &= static_cast<uint16_t>(~ofSelectable);
  p->SetState(sfModal, true);
  // enterSelect leaves the previous current view with sfSelected set, and leaveSelect later
  // returns to it without selecting it again. A view that already has an owner is neither inserted
  // nor removed.
  SetCurrent(p, enterSelect);
  if (!saveOwner) Insert(p);
  const uint16_t result = p->Execute();
  if (!saveOwner) Remove(p);
  SetCurrent(saveCurrent, leaveSelect);
  p->SetState(sfModal, false);
  p->Options = saveOptions;
  return result;
}

// The old view is told before the new one, focus goes before selection on the way out and after it
// on the way in, and Current changes last: code called from these SetState calls still sees the
// old Current. Focus moves only if the group itself has it.
void TGroup::SetCurrent(TView* p, TSelectMode mode) {
  if (Current == p) return;
  if ((State & sfFocused) && Current) Current->SetState(sfFocused, false);
  if (mode != enterSelect && Current) Current->SetState(sfSelected, false);
  if (mode != leaveSelect && p) p->SetState(sfSelected, true);
  if ((State & sfFocused) && p) p->SetState(sfFocused, true);
  Current = p;
}

void TGroup::ResetCurrent() {
  for (auto it = Children.rbegin(); it != Children.rend(); ++it)
    if (((*it)->State & sfVisible) && ((*it)->Options & ofSelectable)) {
      SetCurrent(*it, normalSelect);
      return;
    }
  SetCurrent(nullptr, normalSelect);
}

TView* TGroup::FindNext(bool forwards) const {
  if (!Current) return nullptr;
  const auto n = static_cast<int>(Children.size());
  const auto at = std::find(Children.begin(), Children.end(), Current);
  if (at == Children.end()) return nullptr;
  const int start = static_cast<int>(at - Children.begin());
  // Forwards is the order of insertion; the list wraps around.
  for (int k = 1; k < n; ++k) {
    // The remainder can be negative in C++, so n is added and the remainder taken again: with 5
    // views, start 1 and k 3 backwards, -2 becomes 3. As k stops at n - 1, Current itself is never
    // returned.
    TView* v = Children[static_cast<std::size_t>(((start + (forwards ? k : -k)) % n + n) % n)];
    if ((v->State & (sfVisible | sfDisabled)) == sfVisible && (v->Options & ofSelectable)) return v;
  }
  return nullptr;
}

void TGroup::SelectNext(bool forwards) {
  if (TView* p = FindNext(forwards)) p->Select();
}

// Having nowhere to go counts as success; false means the next view could not take the focus.
bool TGroup::FocusNext(bool forwards) {
  TView* p = FindNext(forwards);
  return !p || p->Focus();
}

// --- TFrame.

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

TPalette TFrame::GetPalette() const { return "\x01\x01\x02\x02\x03"; }

void TFrame::Draw() {
  // Null when the owner is not a TWindow; the frame then shows no title or close icon.
  const auto* w = dynamic_cast<const TWindow*>(Owner);
  const bool active = (State & sfActive) && !(State & sfDragging);
  const uint8_t cFrame = static_cast<uint8_t>(GetColor(active ? 3 : 1));
  const uint8_t cTitle = static_cast<uint8_t>(GetColor(active ? 4 : 2));
  const uint8_t cIcon = static_cast<uint8_t>(GetColor(5));
  // Double lines when the window is active, single when it is not.
  const uint8_t tl = active ? 0xC9 : 0xDA, tr = active ? 0xBB : 0xBF, bl = active ? 0xC8 : 0xC0,
                br = active ? 0xBC : 0xD9, hz = active ? 0xCD : 0xC4, vt = active ? 0xBA : 0xB3;
  const int last = Size.X - 1;
  TDrawBuffer b;
  b.MoveChar(0, hz, cFrame, Size.X);
  b.PutChar(0, tl);
  b.PutChar(last, tr);
  if (w && !w->Title.empty()) {
    // Ten columns are kept from the title: in a frame 30 wide a title of 40 characters is cut to
    // 20 and starts at column 5, with a blank on each side.
    const int l = std::min(static_cast<int>(w->Title.size()), std::max(Size.X - 10, 0));
    const int i = (Size.X - l) / 2;
    b.MoveChar(i - 1, ' ', cTitle, 1);
    b.MoveStr(i, std::string_view(w->Title).substr(0, static_cast<std::size_t>(l)), cTitle);
    b.MoveChar(i + l, ' ', cTitle, 1);
  }
  if (w && active && (w->Flags & wfClose)) {
    b.MoveStr(2, "[ ]", cFrame);
    // The icon replaces the blank between the brackets so that it can have its own colour. Columns
    // 2 to 4 have to match the ones HandleEvent tests.
    b.MoveChar(3, 0xFE, cIcon, 1);
  }
  WriteLine(0, 0, Size.X, 1, b);
  TDrawBuffer m;
  m.MoveChar(0, ' ', cFrame, Size.X);
  m.PutChar(0, vt);
  m.PutChar(last, vt);
  WriteLine(0, 1, Size.X, Size.Y - 2, m);
  TDrawBuffer e;
  e.MoveChar(0, hz, cFrame, Size.X);
  e.PutChar(0, bl);
  e.PutChar(last, br);
  WriteLine(0, Size.Y - 1, Size.X, 1, e);
}

void TFrame::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfActive | sfDragging)) DrawView();
}

void TFrame::HandleEvent(TEvent& e) {
  TView::HandleEvent(e);
  auto* w = dynamic_cast<TWindow*>(Owner);
  if (e.What != evMouseDown || !w) return;
  const TPoint mouse = MakeLocal(e.Mouse.Where);
  if (mouse.Y != 0) return;
  if ((w->Flags & wfClose) && (State & sfActive) && mouse.X >= 2 && mouse.X <= 4) {
    // The close icon acts on release over it, like a button.
    while (MouseEvent(e, evMouseMove)) {
    }
    const TPoint up = MakeLocal(e.Mouse.Where);
    // MouseEvent also ends when the program is quitting, so the release itself is checked before
    // the window is asked to close.
    if (e.What == evMouseUp && up.Y == 0 && up.X >= 2 && up.X <= 4) {
      TEvent c;
      c.What = evCommand;
      c.Command = cmClose;
      // Naming the window keeps other windows from acting on the command. It is queued rather than
      // carried out here, because closing deletes the window and with it this frame, whose handler
      // is still running.
      c.InfoPtr = w;
      PutEvent(c);
    }
    ClearEvent(e);
  } else if ((w->Flags & wfMove) && w->Owner) {
    TPoint min, max;
    w->SizeLimits(min, max);
    w->DragView(e, dmDragMove, w->Owner->GetExtent(), min, max);
    ClearEvent(e);
  }
}

// --- TScrollBar.

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  EventMask |= evBroadcast;
  if (Vertical()) {
    GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
    // The order is fixed by Draw: first arrow, last arrow, track, indicator, and the track shown
    // when there is nothing to scroll.
    Chars_ = {0x1E, 0x1F, 0xB1, 0xFE, 0xB2};
  } else {
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    Chars_ = {0x11, 0x10, 0xB1, 0xFE, 0xB2};
  }
}

TPalette TScrollBar::GetPalette() const { return "\x04\x05\x05"; }

// Never below 3, room for two arrows and one cell of track, so the size - 3 used elsewhere cannot
// be negative.
int TScrollBar::GetSize() const { return std::max(Vertical() ? Size.Y : Size.X, 3); }

// Scales Value to a cell between the arrows, rounding to the nearest: in a bar of 13 cells over 0
// to 100, Value 50 gives (500 + 50) / 100 + 1 = 6 and Value 100 gives 11, the last cell before the
// arrow. An empty range gives 1 and avoids dividing by zero.
int TScrollBar::GetPos() const {
  const int r = Max - Min;
  return r == 0 ? 1 : ((Value - Min) * (GetSize() - 3) + r / 2) / r + 1;
}

void TScrollBar::Draw() {
  TDrawBuffer b;
  const int s = GetSize() - 1;
  b.MoveChar(0, Chars_[0], static_cast<uint8_t>(GetColor(2)), 1);
  if (Max == Min) {
    b.MoveChar(1, Chars_[4], static_cast<uint8_t>(GetColor(1)), s - 1);
  } else {
    b.MoveChar(1, Chars_[2], static_cast<uint8_t>(GetColor(1)), s - 1);
    b.MoveChar(GetPos(), Chars_[3], static_cast<uint8_t>(GetColor(3)), 1);
  }
  b.MoveChar(s, Chars_[1], static_cast<uint8_t>(GetColor(2)), 1);
  if (Vertical()) WriteBuf(0, 0, 1, Size.Y, b);
  else WriteBuf(0, 0, Size.X, 1, b);
}

void TScrollBar::ScrollDraw() { Message(Owner, evBroadcast, cmScrollBarChanged, this); }

int TScrollBar::ScrollStep(int part) const {
  const int step = (part == sbPageUp || part == sbPageDown || part == sbPageLeft || part == sbPageRight)
                       ? PgStep : ArStep;
  const bool back = part == sbUpArrow || part == sbPageUp || part == sbLeftArrow || part == sbPageLeft;
  return back ? -step : step;
}

void TScrollBar::SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  // Max is raised before Value is clamped, so the range is valid even when a caller passes Max
  // below Min, as SetLimit does when the content is smaller than the view.
  aMax = std::max(aMax, aMin);
  aValue = std::clamp(aValue, aMin, aMax);
  const int old = Value;
  const bool changed = old != aValue || Min != aMin || Max != aMax;
  Value = aValue;
  Min = aMin;
  Max = aMax;
  PgStep = aPgStep;
  ArStep = aArStep;
  if (changed) {
    DrawView();
    // Listeners read Value from the bar, so the fields are stored first. A change of range alone
    // repaints the bar without a broadcast.
    if (old != aValue) ScrollDraw();
  }
}

// In a bar of 13 cells with the indicator at 6, cell 0 is the first arrow, 1 to 5 page back, 6 is
// the indicator, 7 to 11 page forward, and 12 or beyond is the last arrow.
int TScrollBar::PartAt(TPoint p) const {
  const int at = Vertical() ? p.Y : p.X;
  const int s = GetSize() - 1;
  const int pos = GetPos();
  if (at == 0) return Vertical() ? sbUpArrow : sbLeftArrow;
  if (at >= s) return Vertical() ? sbDownArrow : sbRightArrow;
  if (at == pos) return sbIndicator;
  if (at < pos) return Vertical() ? sbPageUp : sbPageLeft;
  return Vertical() ? sbPageDown : sbPageRight;
}

void TScrollBar::HandleEvent(TEvent& e) {
  TView::HandleEvent(e);
  if (e.What == evMouseDown) {
    // Sent before the value changes, so a list that owns the bar can take the focus first.
    Message(Owner, evBroadcast, cmScrollBarClicked, this);
    const int part = PartAt(MakeLocal(e.Mouse.Where));
    if (part == sbIndicator) {
      // Dragging the indicator: its cell along the bar sets the value.
      while (MouseEvent(e, evMouseMove)) {
        const TPoint p = MakeLocal(e.Mouse.Where);
        const int s = GetSize() - 3;
        // Undoes GetPos: taking 1 off skips the first arrow, so in a bar of 13 cells over 0 to 100
        // a pointer at cell 6 gives at 5 and the value (500 + 5) / 10 = 50. A pointer beyond the
        // ends is held at 0 or s, and a track of one cell gives Min.
        const int at = std::clamp((Vertical() ? p.Y : p.X) - 1, 0, s);
        SetValue(s == 0 ? Min : Min + ((Max - Min) * at + s / 2) / s);
      }
    } else {
      SetValue(Value + ScrollStep(part));
    }
    ClearEvent(e);
  } else if (e.What == evKeyDown && (State & sfVisible)) {
    int v = Value;
    if (Vertical()) {
      switch (e.KeyCode) {
        case kbUp: v -= ArStep; break;
        case kbDown: v += ArStep; break;
        case kbPgUp: v -= PgStep; break;
        case kbPgDn: v += PgStep; break;
        case kbHome: case kbCtrlPgUp: v = Min; break;
        case kbEnd: case kbCtrlPgDn: v = Max; break;
        // Returning without ClearEvent leaves the key for other views.
        default: return;
      }
    } else {
      switch (e.KeyCode) {
        case kbLeft: v -= ArStep; break;
        case kbRight: v += ArStep; break;
        case kbCtrlLeft: v -= PgStep; break;
        case kbCtrlRight: v += PgStep; break;
        case kbHome: v = Min; break;
        case kbEnd: v = Max; break;
        default: return;
      }
    }
    SetValue(v);
    ClearEvent(e);
  }
}

// --- TScroller.

TScroller::TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), HScrollBar(aHScrollBar), VScrollBar(aVScrollBar) {
  Options |= ofSelectable;
  EventMask |= evBroadcast;
}

TPalette TScroller::GetPalette() const { return "\x06\x07"; }

// The test for a non-null InfoPtr matters when a bar is absent: its null pointer would otherwise
// match a broadcast that carries no sender.
void TScroller::HandleEvent(TEvent& e) {
  TView::HandleEvent(e);
  if (e.What == evBroadcast && e.Command == cmScrollBarChanged &&
      (e.InfoPtr == HScrollBar || e.InfoPtr == VScrollBar) && e.InfoPtr)
    ScrollDraw();
}

// Delta is a copy of the bar values, with 0 for an absent bar, and comparing against it saves a
// repaint when nothing moved.
void TScroller::ScrollDraw() {
  const TPoint d{HScrollBar ? HScrollBar->Value : 0, VScrollBar ? VScrollBar->Value : 0};
  if (d != Delta) {
    Delta = d;
    DrawView();
  }
}

void TScroller::ScrollTo(int x, int y) {
  if (HScrollBar) HScrollBar->SetValue(x);
  if (VScrollBar) VScrollBar->SetValue(y);
  ScrollDraw();
}

// The highest offset is the one that still fills the view: 100 columns in a view 80 wide scroll up
// to 20. A page is one less than the view, 79 here, so one column stays in sight. Content smaller
// than the view gives a negative maximum, which SetParams raises to 0.
void TScroller::SetLimit(int x, int y) {
  Limit = {x, y};
  if (HScrollBar) HScrollBar->SetParams(HScrollBar->Value, 0, x - Size.X, Size.X - 1, HScrollBar->ArStep);
  if (VScrollBar) VScrollBar->SetParams(VScrollBar->Value, 0, y - Size.Y, Size.Y - 1, VScrollBar->ArStep);
  ScrollDraw();
}

void TScroller::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  // The scroll ranges and page steps come from Size, so they are worked out again for the new
  // bounds.
  SetLimit(Limit.X, Limit.Y);
  DrawView();
}

// --- TListViewer.

TListViewer::TListViewer(const TRect& bounds, int aNumCols, TScrollBar* aHScrollBar,
                         TScrollBar* aVScrollBar)
    : TView(bounds), HScrollBar(aHScrollBar), VScrollBar(aVScrollBar), NumCols(std::max(aNumCols, 1)) {
  Options |= ofFirstClick | ofSelectable;
  EventMask |= evBroadcast;
  // A single column keeps one line in view when paging; several columns move by a full page.
  if (VScrollBar) VScrollBar->SetStep(NumCols == 1 ? Size.Y - 1 : Size.Y * NumCols, 1);
  if (HScrollBar) HScrollBar->SetStep(Size.X / NumCols, 1);
}

TPalette TListViewer::GetPalette() const { return "\x1A\x1A\x1B\x1C\x1D"; }

std::string TListViewer::GetText(int, int) { return {}; }

void TListViewer::SelectItem(int) { Message(Owner, evBroadcast, cmListItemSelected, this); }

void TListViewer::Draw() {
  const bool active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive);
  const uint8_t cNormal = static_cast<uint8_t>(GetColor(active ? 1 : 2));
  const uint8_t cFocused = static_cast<uint8_t>(GetColor(3));
  const uint8_t cSelected = static_cast<uint8_t>(GetColor(4));
  const uint8_t cDivider = static_cast<uint8_t>(GetColor(5));
  // The extra column pushes the last divider off the view: 40 wide with 2 columns gives 21, so the
  // dividers fall at 20 and at 41, and the second one is clipped.
  const int colWidth = Size.X / NumCols + 1;
  for (int i = 0; i < Size.Y; ++i) {
    TDrawBuffer b;
    for (int j = 0; j < NumCols; ++j) {
      // Items run down each column before moving to the next: with 10 rows and TopItem 20, row 3
      // of the second column is item 33.
      const int item = j * Size.Y + i + TopItem;
      const int curCol = j * colWidth;
      uint8_t color = cNormal;
      if (active && item == Focused && Range > 0) color = cFocused;
      else if (item < Range && IsSelected(item)) color = cSelected;
      b.MoveChar(curCol, ' ', color, colWidth);
      // The text is cut to the column: the buffer line is written only
      // as wide as the view.
      if (item < Range) b.MoveStr(curCol + 1, GetText(item, colWidth), color);
      b.MoveChar(curCol + colWidth - 1, 0xB3, cDivider, 1);
    }
    WriteLine(0, i, Size.X, 1, b);
  }
}

// Scrolls just far enough to show item. With several columns TopItem stays at the head of a
// column: 10 rows, 2 columns, TopItem 0 and item 25 give 25 - 5 - 20 + 10 = 10, so item 25 lands
// in the second column. A single column of 10 rows would start at 16, with item 25 on the last
// line.
void TListViewer::FocusItem(int item) {
  Focused = item;
  const int page = Size.Y * NumCols;
  if (item < TopItem) TopItem = NumCols == 1 ? item : item - item % Size.Y;
  else if (item >= TopItem + page) TopItem = NumCols == 1 ? item - Size.Y + 1 : item - item % Size.Y - page + Size.Y;
  // Done last, because the bar may broadcast the change back to this list; FocusItemNum then finds
  // the item already focused and in view, and stops.
  if (VScrollBar) VScrollBar->SetValue(item);
}

void TListViewer::FocusItemNum(int item) {
  // An empty list clamps to 0, so Focused stays 0 although no such item exists; other code
  // therefore checks Range before using it.
  item = std::clamp(item, 0, std::max(Range - 1, 0));
  if (item != Focused || item < TopItem || item >= TopItem + Size.Y * NumCols) FocusItem(item);
}

void TListViewer::SetRange(int aRange) {
  Range = aRange;
  if (Focused >= aRange) Focused = std::max(aRange - 1, 0);
  // The vertical bar counts items rather than lines scrolled, so its value is Focused and its
  // maximum the last item.
  if (VScrollBar) VScrollBar->SetParams(Focused, 0, std::max(aRange - 1, 0), VScrollBar->PgStep, VScrollBar->ArStep);
  DrawView();
}

void TListViewer::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfSelected | sfActive)) DrawView();
}

void TListViewer::HandleEvent(TEvent& e) {
  TView::HandleEvent(e);
  if (e.What == evMouseDown) {
    do {
      const TPoint p = MakeLocal(e.Mouse.Where);
      const int col = std::clamp(p.X / (Size.X / NumCols + 1), 0, NumCols - 1);
      // Allowing one row above and below the view makes dragging past an edge scroll: with one
      // column, 10 rows and TopItem 20, a pointer below the view gives item 30, and FocusItem
      // moves TopItem to 21.
      const int item = TopItem + col * Size.Y + std::clamp(p.Y, -1, Size.Y);
      if (item < Range) FocusItemNum(item);
      DrawView();
      // A double click ends tracking at once and selects below, without waiting for the release.
      if (e.Mouse.Double) break;
    } while (MouseEvent(e, evMouseMove));
    if (e.Mouse.Double && Range > 0) SelectItem(Focused);
    ClearEvent(e);
  } else if (e.What == evKeyDown) {
    int item = Focused;
    const int page = Size.Y * NumCols;
    if (e.CharCode() == ' ' && Focused < Range) {
      SelectItem(Focused);
    } else {
      switch (e.KeyCode) {
        case kbUp: --item; break;
        case kbDown: ++item; break;
        // With one column Right and Left have no neighbour column to go to; the key is left
        // uncleared so that a post-process scroll bar can use it.
        case kbRight: if (NumCols == 1) return; item += Size.Y; break;
        case kbLeft: if (NumCols == 1) return; item -= Size.Y; break;
        case kbPgDn: item += page; break;
        case kbPgUp: item -= page; break;
        // Home and End stay within the page on show; Ctrl-PgUp and Ctrl-PgDn go to the ends of the
        // list.
        case kbHome: item = TopItem; break;
        case kbEnd: item = TopItem + page - 1; break;
        case kbCtrlPgDn: item = Range - 1; break;
        case kbCtrlPgUp: item = 0; break;
        default: return;
      }
    }
    FocusItemNum(item);
    DrawView();
    ClearEvent(e);
  } else if (e.What == evBroadcast && (Options & ofSelectable)) {
    if (e.Command == cmScrollBarClicked && e.InfoPtr && (e.InfoPtr == HScrollBar || e.InfoPtr == VScrollBar)) {
      Focus();
    } else if (e.Command == cmScrollBarChanged && e.InfoPtr && e.InfoPtr == VScrollBar) {
      FocusItemNum(VScrollBar->Value);
      DrawView();
    } else if (e.Command == cmScrollBarChanged && e.InfoPtr && e.InfoPtr == HScrollBar) {
      DrawView();
    }
  }
}

// --- TWindow.

TWindow::TWindow(const TRect& bounds, std::string_view aTitle, int16_t aNumber)
    : TGroup(bounds), Title(aTitle), Number(aNumber) {
  State |= sfShadow;
  Options |= ofSelectable | ofTopSelect;
  GrowMode = gfGrowAll | gfGrowRel;
  // Inserted first, so the frame lies behind the views added later, and freed with the other
  // children by TGroup's destructor.
  Frame = new TFrame(GetExtent());
  Insert(Frame);
}

TPalette TWindow::GetPalette() const {
  switch (Palette) {
    case wpCyanWindow: return "\x10\x11\x12\x13\x14\x15\x16\x17";
    case wpGrayWindow: return "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";
    default: return "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F";
  }
}

// Deletes the window itself unless a child or the window refuses, so after this call a caller must
// not touch its members.
void TWindow::Close() {
  if (Valid(cmClose)) delete this;
}

void TWindow::HandleEvent(TEvent& e) {
  TGroup::HandleEvent(e);
  if (e.What == evCommand && e.Command == cmClose && (Flags & wfClose) &&
      (e.InfoPtr == nullptr || e.InfoPtr == this)) {
    // Cleared before Close, since no member function may be called once the window is deleted.
    ClearEvent(e);
    // A modal window is still in use by ExecView after Execute returns, so it is not deleted here;
    // a cancel command is queued instead.
    if (State & sfModal) {
      TEvent c;
      c.What = evCommand;
      c.Command = cmCancel;
      PutEvent(c);
    } else {
      Close();
    }
  } else if (e.What == evKeyDown && (e.KeyCode == kbTab || e.KeyCode == kbShiftTab)) {
    FocusNext(e.KeyCode == kbTab);
    ClearEvent(e);
  }
}

void TWindow::SetState(uint16_t aState, bool enable) {
  TGroup::SetState(aState, enable);
  // The active state follows selection. This second call passes it to each child, which is how the
  // frame learns to redraw with double lines; it does not recurse further because sfSelected is
  // not among its bits.
  if (aState & sfSelected) SetState(sfActive, enable);
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) const {
  TView::SizeLimits(min, max);
  min = {16, 6};
}

// Places the bar on the frame's border, clear of the corners: in a window of 40 by 12 a vertical
// bar takes column 39, rows 1 to 10, and a horizontal one row 11, columns 2 to 37. It is inserted
// after the frame and so covers it; the window owns it.
TScrollBar* TWindow::StandardScrollBar(uint16_t aOptions) {
  const TRect r = GetExtent();
  TScrollBar* s = (aOptions & sbVertical) ? new TScrollBar({r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1})
                                          : new TScrollBar({r.A.X + 2, r.B.Y - 1, r.B.X - 2, r.B.Y});
  Insert(s);
  // Lets the bar act on keys the focused view has left unhandled.
  if (aOptions & sbHandleKeyboard) s->Options |= ofPostProcess;
  return s;
}

}  // namespace tv
