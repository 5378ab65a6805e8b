/*
 * Holds an ordered list of child views and passes drawing, events, state and size changes on to
 * them. The list runs from bottom to top: drawing goes forwards, while the search for the view
 * under the mouse goes backwards. Keys and commands centre on Current, which SetCurrent moves
 * together with the selected and focused bits. ExecView makes a view modal and calls its Execute,
 * which handles events until EndModal sets a nonzero EndState that the views accept.
 */
#include "tv/Views.h"

#include <algorithm>
#include <vector>

#include "vga/Adapter.h"
#include "vga/Keyboard.h"

namespace tv {

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  Options |= ofSelectable;
  EventMask = 0xFFFF;
}

// The loop never shortens the list itself: it relies on a child's destruction taking that child
// out of Children. With Current already null, Remove has no reason to choose a new current view
// among children about to be deleted.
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

// Recolours the part of p's displaced rectangle that p does not cover, leaving the characters in
// place. With a ShadowSize of 2 by 1, a view from (10,5) to (20,10) shades columns 20 and 21 on
// rows 6 to 9 and columns 12 to 21 on row 10. Cells under a visible later sibling are skipped. p
// must be in Children, as the sibling scan starts just after it.
void TGroup::ShadeUnder(const TView* p) {
  const TRect r = p->GetBounds();
  const auto it = std::find(Children.begin(), Children.end(), p);
  for (int y = r.A.Y + ShadowSize.Y; y < r.B.Y + ShadowSize.Y; ++y)
    for (int x = r.A.X + ShadowSize.X; x < r.B.X + ShadowSize.X; ++x) {
      const TPoint q{x, y};
      if (r.Contains(q)) continue;
      bool covered = false;
      for (auto s = it + 1; s < Children.end() && !covered; ++s)
        covered = ((*s)->State & sfVisible) && (*s)->GetBounds().Contains(q);
      TPoint screen;
      bool shade = false;
      if (covered || !ScreenCell(this, q, screen, shade)) continue;
      vga::TextScreen()[screen.Y * vga::TextCols + screen.X].Attr = ShadowAttr;
    }
}

// Testing What here ends a broadcast or key round as soon as one view clears the event. Disabled
// views still receive broadcasts, since only mouse, key and command events are held back from
// them.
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
    // A current view that also has ofPreProcess is offered the event twice unless it clears it the
    // first time. Phase has to return to phFocused afterwards, or DoHandleEvent would go on
    // filtering by option.
    Phase = phPreProcess;
    for (TView* v : views) DoHandleEvent(v, e);
    Phase = phFocused;
    DoHandleEvent(Current, e);
    Phase = phPostProcess;
    for (TView* v : views) DoHandleEvent(v, e);
    Phase = phFocused;
  } else if (e.What & PositionalEvents) {
    Phase = phFocused;
    DoHandleEvent(ViewAt(MakeLocal(e.Mouse.Where)), e);
  } else if (e.What != evNothing) {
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

void TGroup::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // Active and dragging apply to the whole subtree, but focus follows the single chain of current
  // views.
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
  // The outer loop resumes the modal run when a view refuses the ending command through Valid; a
  // quitting machine overrides the refusal.
  do {
    EndState = 0;
    do {
      TEvent e;
      GetEvent(e);
      HandleEvent(e);
      // Quit (Alt-X, the status line) that no view took ends this modal run
      // and goes on to the run that started it, so that every modal view on
      // the way out closes the ordinary way.
      if (e.What == evCommand && e.Command == cmQuit && Owner && !vga::QuitRequested()) {
        EndModal(cmQuit);
        PutEvent(e);
        // The event now waits in the queue for the outer run, so the local copy is emptied to keep
        // EventError from receiving it as well.
        e.What = evNothing;
      }
      if (e.What != evNothing) EventError(e);
      // The machine is going away (a window closed, a script ran out):
      // every modal run ends so that the program can unwind.
      if (EndState == 0 && vga::QuitRequested()) EndState = cmCancel;
    } while (EndState == 0);
  } while (!Valid(EndState) && !vga::QuitRequested());
  return EndState;
}

void TGroup::EndModal(uint16_t command) {
  if (State & sfModal) EndState = command;
  else TView::EndModal(command);
}

void TGroup::ChangeBounds(const TRect& bounds) {
  // The growth must be taken before SetBounds replaces Size. Going from 40 by 10 to 50 by 12 gives
  // (10, 2); a plain move gives (0, 0) and leaves the children's bounds alone.
  const TPoint delta = (bounds.B - bounds.A) - Size;
  SetBounds(bounds);
  if (delta.X || delta.Y)
    for (TView* v : Children) {
      TRect r;
      v->CalcBounds(r, delta);
      v->ChangeBounds(r);
    }
  DrawView();
}

void TGroup::Insert(TView* p) {
  if (!p) return;
  p->Owner = this;
  Children.push_back(p);
  if ((p->Options & ofSelectable) && (p->State & sfVisible)) ResetCurrent();
  if (p->Options & ofCenterX) p->Origin.X = (Size.X - p->Size.X) / 2;
  if (p->Options & ofCenterY) p->Origin.Y = (Size.Y - p->Size.Y) / 2;
  DrawSubView(p);
}

void TGroup::Remove(TView* p) {
  const auto it = std::find(Children.begin(), Children.end(), p);
  if (it == Children.end()) return;
  Children.erase(it);
  p->Owner = nullptr;
  if (Current == p) {
    // Cleared first so that SetCurrent does not send state changes to the view just removed.
    // Remove only detaches p; it does not delete it.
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
  // Without ofSelectable, Insert does not run ResetCurrent on account of p. The enterSelect and
  // leaveSelect pair then keeps the former current view marked as selected during the modal run.
  p->Options &= static_cast<uint16_t>(~ofSelectable);
  p->SetState(sfModal, true);
  SetCurrent(p, enterSelect);
  if (!saveOwner) Insert(p);
  const uint16_t result = p->Execute();
  if (!saveOwner) Remove(p);
  SetCurrent(saveCurrent, leaveSelect);
  p->SetState(sfModal, false);
  p->Options = saveOptions;
  return result;
}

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
    // Adding n before the second remainder handles negative steps: from index 0 of 4, one step
    // back gives -1, which becomes 3. Current itself is never returned, as k stops at n - 1.
    TView* v = Children[static_cast<std::size_t>(((start + (forwards ? k : -k)) % n + n) % n)];
    if ((v->State & (sfVisible | sfDisabled)) == sfVisible && (v->Options & ofSelectable)) return v;
  }
  return nullptr;
}

bool TGroup::FocusNext(bool forwards) {
  TView* p = FindNext(forwards);
  // Having nowhere to go counts as success; only a view that refuses the focus gives false.
  return !p || p->Focus();
}

}  // namespace tv
