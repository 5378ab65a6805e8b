/*
 * Turns keys, clicks and broadcasts into dialog commands, and draws buttons, wrapped text and
 * string lists. An Enter that no control takes becomes a cmDefault broadcast, which the button
 * holding AmDefault answers with Press; Press queues its command, and a modal dialog ends when one
 * of its four closing commands comes back round. Buttons agree on who is the default through
 * cmGrabDefault and cmReleaseDefault broadcasts to their owner. Colours pass from a control's
 * palette through the dialog's 32 entries to the application palette.
 */
#include "tv/Dialogs.h"

#include <algorithm>

namespace tv {

namespace {
// Entry n holds 31 + n: a button's normal colour is dialog entry 10, here 0x29 = 41, and
// application entry 41 is 0x20.
constexpr char GrayDialog[] =
    "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F";
constexpr char BlueDialog[] =
    "\x40\x41\x42\x43\x44\x45\x46\x47\x48\x49\x4A\x4B\x4C\x4D\x4E\x4F"
    "\x50\x51\x52\x53\x54\x55\x56\x57\x58\x59\x5A\x5B\x5C\x5D\x5E\x5F";
constexpr char CyanDialog[] =
    "\x60\x61\x62\x63\x64\x65\x66\x67\x68\x69\x6A\x6B\x6C\x6D\x6E\x6F"
    "\x70\x71\x72\x73\x74\x75\x76\x77\x78\x79\x7A\x7B\x7C\x7D\x7E\x7F";
}  // namespace

// The length is given because the array also holds the literal's closing zero, a 33rd byte that is
// no entry.
const TPalette cpGrayDialog{GrayDialog, 32};
const TPalette cpBlueDialog{BlueDialog, 32};
const TPalette cpCyanDialog{CyanDialog, 32};

// --- TDialog.

TDialog::TDialog(const TRect& bounds, std::string_view aTitle) : TWindow(bounds, aTitle, wnNoNumber) {
  GrowMode = 0;
  Flags = wfMove | wfClose;
  Palette = dpGrayDialog;
}

TPalette TDialog::GetPalette() const {
  switch (Palette) {
    case dpBlueDialog:
      return cpBlueDialog;
    case dpCyanDialog:
      return cpCyanDialog;
    default:
      return cpGrayDialog;
  }
}

void TDialog::HandleEvent(TEvent& e) {
  // The controls go first, so an Esc or Enter that one of them clears never reaches the
  // translation below.
  TWindow::HandleEvent(e);
  if (e.What == evKeyDown && (e.KeyCode == kbEsc || e.KeyCode == kbEnter)) {
    TEvent c;
    c.What = e.KeyCode == kbEsc ? evCommand : evBroadcast;
    c.Command = e.KeyCode == kbEsc ? cmCancel : cmDefault;
    // Queued, not handled here: the new event comes back through GetEvent and passes the whole
    // view tree from the top.
    PutEvent(c);
    ClearEvent(e);
  } else if (e.What == evCommand && (State & sfModal) &&
             (e.Command == cmOK || e.Command == cmCancel || e.Command == cmYes || e.Command == cmNo)) {
    EndModal(e.Command);
    ClearEvent(e);
  }
}

// Cancelling skips the inherited check, so nothing in the dialog can refuse it.
bool TDialog::Valid(uint16_t command) { return command == cmCancel || TWindow::Valid(command); }

// --- TButton.

TButton::TButton(const TRect& bounds, std::string_view aTitle, uint16_t aCommand, uint8_t aFlags)
    : TView(bounds), Title(aTitle), Command(aCommand), Flags(aFlags), AmDefault(aFlags & bfDefault) {
  // Pre- and post-processing let an unfocused button see keys, which its hot key depends on.
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
}

TPalette TButton::GetPalette() const { return "\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F"; }

void TButton::Draw() { DrawState(false); }

// The face is all rows but the last; a half-block column on the right and a
// row of upper half-blocks below make the shadow.  Pressed, the face moves
// one column right onto its shadow.
void TButton::DrawState(bool down) {
  // Low byte is the text entry, high byte the hot key's: 0x0501 takes entries 1 and 5, that is
  // dialog entries 10 and 14. Disabled uses entry 4 for both, so the hot key no longer stands out.
  uint16_t cButton = GetColor(0x0501);
  if (State & sfDisabled) {
    cButton = GetColor(0x0404);
  } else if (State & sfActive) {
    if (State & sfSelected) cButton = GetColor(0x0703);
    else if (AmDefault) cButton = GetColor(0x0602);
  }
  const uint8_t cShadow = static_cast<uint8_t>(GetColor(8));
  const int s = Size.X - 1;
  const int titleRow = Size.Y / 2 - 1;
  for (int y = 0; y <= Size.Y - 2; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<uint8_t>(cButton), Size.X);
    if (y == titleRow && !Title.empty()) {
      const int face = s - 1;
      // With Size.X = 10 the face is 8 wide; a 2-character title gives l = 3 and starts at column
      // 4, leaving 3 cells on either side.
      const int l = (Flags & bfLeftJust) ? 1 : std::max((face - CStrLen(Title)) / 2, 1);
      b.MoveCStr((down ? 2 : 1) + l, Title, cButton);
    }
    b.MoveChar(0, ' ', cShadow, 1);
    if (down) {
      b.MoveChar(1, ' ', cShadow, 1);
    } else {
      b.MoveChar(s, y == 0 ? 0xDC : 0xDB, cShadow, 1);
    }
    WriteLine(0, y, Size.X, 1, b);
  }
  TDrawBuffer b;
  b.MoveChar(0, ' ', cShadow, 2);
  b.MoveChar(2, down ? ' ' : 0xDF, cShadow, s - 1);
  WriteLine(0, Size.Y - 1, Size.X, 1, b);
}

void TButton::Press() {
  if (Flags & bfBroadcast) {
    // A broadcast reaches the owner's views at once, while the command below waits in the queue
    // until the current event is done.
    Message(Owner, evBroadcast, Command, this);
    return;
  }
  TEvent e;
  e.What = evCommand;
  e.Command = Command;
  e.InfoPtr = this;
  PutEvent(e);
}

void TButton::MakeDefault(bool enable) {
  // A bfDefault button never grabs or releases; it only yields to the others' broadcasts in
  // HandleEvent.
  if (Flags & bfDefault) return;
  Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  AmDefault = enable;
  DrawView();
}

void TButton::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfSelected | sfActive)) DrawView();
  if (aState & sfFocused) MakeDefault(enable);
}

void TButton::HandleEvent(TEvent& e) {
  // Cleared before the inherited handler can see the click.
  if (e.What == evMouseDown && (State & sfDisabled)) {
    ClearEvent(e);
    return;
  }
  TView::HandleEvent(e);
  switch (e.What) {
    case evMouseDown: {
      // The face without its shadow is what a click must hit; the press
      // counts when the button is released over it.
      TRect face = GetExtent();
      face.A.X++;
      face.B.X--;
      face.B.Y--;
      bool down = false;
      bool tracking = true;
      while (true) {
        const bool in = face.Contains(MakeLocal(e.Mouse.Where));
        if (in != down) {
          down = in;
          DrawState(down);
        }
        if (!tracking) break;
        // The release is looked at too: it may come somewhere else.
        tracking = MouseEvent(e, evMouseMove);
        // A release gets one more pass, so that down reflects the cell where it happened; any
        // other ending leaves at once and presses nothing.
        if (!tracking && e.What != evMouseUp) break;
      }
      if (down && e.What == evMouseUp) {
        Press();
        DrawState(false);
      }
      ClearEvent(e);
      break;
    }
    case evKeyDown: {
      // A zero c means no hot key, and must be ruled out: keys without a character have code 0 and
      // would match it. The plain letter counts only in the post-process phase, after the focused
      // view has had its chance to use it; the Alt code counts in any phase.
      const uint8_t c = HotKey(Title);
      const bool hot =
          c && (e.KeyCode == GetAltCode(c) || (Owner && Owner->Phase == phPostProcess && UpCase866(e.CharCode()) == c));
      if (hot || ((State & sfFocused) && e.CharCode() == ' ')) {
        Press();
        ClearEvent(e);
      }
      break;
    }
    case evBroadcast:
      if (e.Command == cmDefault) {
        if (AmDefault && !(State & sfDisabled)) {
          Press();
          ClearEvent(e);
        }
      } else if (e.Command == cmGrabDefault || e.Command == cmReleaseDefault) {
        if (Flags & bfDefault) {
          // Another button's grab turns this one off, its release turns it on again.
          AmDefault = e.Command == cmReleaseDefault;
          DrawView();
        }
      }
      break;
    default:
      break;
  }
}

// --- TStaticText.

TStaticText::TStaticText(const TRect& bounds, std::string_view aText) : TView(bounds), Text(aText) {
  GrowMode |= gfGrowRel;
}

TPalette TStaticText::GetPalette() const { return "\x06"; }

// Word wrap: words are taken while they fit; a line that overflows is broken
// before its last word, and a single word wider than the view is cut.  Spaces
// at a break are dropped, so the next row starts with the next word.
void TStaticText::Draw() {
  const uint8_t color = static_cast<uint8_t>(GetColor(1));
  const std::string s = GetText();
  const int l = static_cast<int>(s.size());
  const int width = Size.X;
  int p = 0;
  // Lasts over wrapped rows until a CR resets it.
  bool center = false;
  for (int y = 0; y < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, width);
    if (p < l) {
      if (s[static_cast<std::size_t>(p)] == 3) {
        center = true;
        ++p;
      }
      const int i = p;
      int j = p;
      do {
        // j remembers the end of the last word that fitted. Width 10, "Hello big world": p goes 5,
        // 9, 15; 15 is too far, so the row ends at j = 9 and the next starts at "world".
        j = p;
        while (p < l && s[static_cast<std::size_t>(p)] == ' ') ++p;
        while (p < l && s[static_cast<std::size_t>(p)] != ' ' && s[static_cast<std::size_t>(p)] != '\r') ++p;
      } while (p < l && p < i + width && s[static_cast<std::size_t>(p)] != '\r');
      // j still equal to i means the very first word overflowed, so it is cut at the width.
      if (p > i + width) p = j > i ? j : i + width;
      const int n = p - i;
      const int indent = center ? std::max((width - n) / 2, 0) : 0;
      b.MoveStr(indent, std::string_view(s).substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n)), color);
      while (p < l && s[static_cast<std::size_t>(p)] == ' ') ++p;
      if (p < l && s[static_cast<std::size_t>(p)] == '\r') {
        center = false;
        ++p;
        // CR LF counts as one line end; an LF alone does not break the line.
        if (p < l && s[static_cast<std::size_t>(p)] == '\n') ++p;
      }
    }
    // Also runs once the text is used up, blanking the rows left over.
    WriteLine(0, y, width, 1, b);
  }
}

// --- TListBox.

TListBox::TListBox(const TRect& bounds, int aNumCols, TScrollBar* aScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aScrollBar) {
  SetRange(0);
}

std::string TListBox::GetText(int item, int) {
  if (!List) return {};
  // The cast is unchecked: every item must be a std::string, or null, which shows as empty.
  const auto* s = static_cast<const std::string*>(List->At(item));
  return s ? *s : std::string{};
}

void TListBox::NewList(TCollection* aList) {
  // Passing the current list again keeps it and just refreshes range, focus and picture, which
  // suits a collection changed in place. A different list becomes the box's to delete at the next
  // replacement; null empties the box.
  if (List != aList) delete List;
  List = aList;
  SetRange(aList ? aList->Count() : 0);
  if (Range > 0) FocusItem(0);
  DrawView();
}

}  // namespace tv
