// Views: the object model every screen element is built from.
//
// A view has an owner (a group), bounds relative to that owner, options and
// state flags.  A group keeps its subviews in Z-order, back to front, and one
// of them is current (it has the focus when the group has it).  Views draw
// by writing cells into the text screen; a cell is written only where no view
// in front covers it, and a cell inside the shadow of a view in front gets
// the shadow attribute instead of its own.  Colours are indices into the
// view's palette, mapped up the owner chain to the application palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tv/Drivers.h"
#include "tv/Objects.h"

namespace tv {

// Commands.
constexpr uint16_t cmValid = 0, cmQuit = 1, cmError = 2, cmMenu = 3, cmClose = 4, cmZoom = 5, cmResize = 6, cmNext = 7,
                   cmPrev = 8, cmHelp = 9, cmOK = 10, cmCancel = 11, cmYes = 12, cmNo = 13, cmDefault = 14;
// Broadcasts.
constexpr uint16_t cmReceivedFocus = 50, cmReleasedFocus = 51, cmCommandSetChanged = 52, cmScrollBarChanged = 53,
                   cmScrollBarClicked = 54, cmSelectWindowNum = 55, cmListItemSelected = 56, cmGrabDefault = 61,
                   cmReleaseDefault = 62;

// State flags.
constexpr uint16_t sfVisible = 0x001, sfCursorVis = 0x002, sfCursorIns = 0x004, sfShadow = 0x008, sfActive = 0x010,
                   sfSelected = 0x020, sfFocused = 0x040, sfDragging = 0x080, sfDisabled = 0x100, sfModal = 0x200,
                   sfDefault = 0x400, sfExposed = 0x800;
// Options.
constexpr uint16_t ofSelectable = 0x001, ofTopSelect = 0x002, ofFirstClick = 0x004, ofFramed = 0x008,
                   ofPreProcess = 0x010, ofPostProcess = 0x020, ofBuffered = 0x040, ofTileable = 0x080,
                   ofCenterX = 0x100, ofCenterY = 0x200, ofCentered = 0x300;
// Grow modes: which edges follow the owner's bottom-right corner.
constexpr uint8_t gfGrowLoX = 0x01, gfGrowLoY = 0x02, gfGrowHiX = 0x04, gfGrowHiY = 0x08, gfGrowAll = 0x0F,
                  gfGrowRel = 0x10;
// Drag modes.
constexpr uint8_t dmDragMove = 0x01, dmDragGrow = 0x02, dmLimitLoX = 0x10, dmLimitLoY = 0x20, dmLimitHiX = 0x40,
                  dmLimitHiY = 0x80, dmLimitAll = 0xF0;
// Event phases of a group and selection modes.
enum TPhase : uint8_t { phFocused, phPreProcess, phPostProcess };
enum TSelectMode : uint8_t { normalSelect, enterSelect, leaveSelect };

// The shadow: two columns to the right and one row below, shifted by one.
constexpr TPoint ShadowSize{2, 1};
constexpr uint8_t ShadowAttr = 0x08;
// The attribute shown for a colour index outside a palette.
constexpr uint8_t ErrorAttr = 0xCF;

// A palette: each byte is an index into the owner's palette (the
// application's palette holds attributes).  Empty means "the owner's".
using TPalette = std::string_view;

// One line of cells: character in the low byte, attribute in the high byte.
class TDrawBuffer {
 public:
  static constexpr int MaxWidth = 132;
  // count cells from indent: ch (0 keeps the character) in attr (0 keeps it).
  void MoveChar(int indent, uint8_t ch, uint8_t attr, int count);
  // The text from indent in attr (0 keeps it); returns the cells written.
  int MoveStr(int indent, std::string_view str, uint8_t attr);
  // A text with ~ marks: between marks the high byte of attrs is used.
  int MoveCStr(int indent, std::string_view str, uint16_t attrs);
  void PutChar(int indent, uint8_t ch);
  const uint16_t* Data() const { return cells_.data(); }
  uint16_t At(int i) const { return cells_[static_cast<std::size_t>(i)]; }

 private:
  std::array<uint16_t, MaxWidth> cells_{};
};

// Length of a text without its ~ marks.
int CStrLen(std::string_view s);
// The hot-key character of a ~-marked text (upper case), 0 if none.
uint8_t HotKey(std::string_view s);
// Upper case in code page 866 (Latin and Cyrillic).
uint8_t UpCase866(uint8_t c);
// The Alt code of a letter (0 when the letter has none).
uint16_t GetAltCode(uint8_t c);
// The letter of an Alt code (0 when none).
uint8_t GetAltChar(uint16_t keyCode);

class TGroup;

class TView : public TObject {
 public:
  explicit TView(const TRect& bounds);
  ~TView() override;  // leaves the owner
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  virtual void Draw();
  virtual void HandleEvent(TEvent& e);
  virtual TPalette GetPalette() const { return {}; }
  virtual void SetState(uint16_t aState, bool enable);
  virtual bool Valid(uint16_t command);
  virtual void GetEvent(TEvent& e);
  virtual void PutEvent(const TEvent& e);
  virtual uint16_t Execute() { return cmCancel; }
  virtual void EndModal(uint16_t command);
  virtual void EventError(TEvent& e);
  virtual void SizeLimits(TPoint& min, TPoint& max) const;
  virtual void ChangeBounds(const TRect& bounds);
  virtual void CalcBounds(TRect& bounds, TPoint delta) const;

  TRect GetBounds() const { return {Origin.X, Origin.Y, Origin.X + Size.X, Origin.Y + Size.Y}; }
  TRect GetExtent() const { return {0, 0, Size.X, Size.Y}; }
  void SetBounds(const TRect& bounds);
  void Locate(TRect bounds);
  void MoveTo(int x, int y);
  void GrowTo(int x, int y);
  void DragView(TEvent& e, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize);

  void Select();
  bool Focus();
  void MakeFirst();
  void ClearEvent(TEvent& e) {
    e.What = evNothing;
    e.InfoPtr = this;
  }
  // Reads events until one of mask or a release comes; false at the release.
  bool MouseEvent(TEvent& e, uint16_t mask);

  TPoint MakeGlobal(TPoint p) const;
  TPoint MakeLocal(TPoint p) const;
  bool MouseInView(TPoint where) const;

  // Draws the view if it can be seen at all.
  void DrawView();
  bool Exposed() const;
  // Two colour indices (low and high byte) mapped to attributes.
  uint16_t GetColor(uint16_t color) const;
  uint8_t MapColor(uint8_t index) const;
  void WriteBuf(int x, int y, int w, int h, const uint16_t* buf);
  void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& b) { WriteBuf(x, y, w, h, b.Data()); }
  // Writes the same line to h rows.
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& b);

  // Puts the hardware cursor where the focused view wants it (or hides it).
  void ResetCursor() const;

  TGroup* Owner = nullptr;
  TPoint Origin, Size, Cursor;
  uint8_t GrowMode = 0;
  uint8_t DragMode = dmLimitLoY;
  uint16_t HelpCtx = 0;
  uint16_t State = sfVisible;
  uint16_t Options = 0;
  uint16_t EventMask = evMouseDown | evKeyDown | evCommand;
};

// Sends an event straight to a view; the view that cleared it, or nullptr.
TView* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);

// Follows a cell of view v (p in v's coordinates) up to the screen.  False
// when it is clipped by an owner or covered by a view in front; shade is set
// when a view in front casts its shadow on it.  Views write through it, and
// groups find where their shadow falls.
bool ScreenCell(const TView* v, TPoint p, TPoint& screen, bool& shade);

class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  ~TGroup() override;  // disposes every subview

  void Draw() override;
  void HandleEvent(TEvent& e) override;
  void SetState(uint16_t aState, bool enable) override;
  bool Valid(uint16_t command) override;
  uint16_t Execute() override;
  void EndModal(uint16_t command) override;
  void ChangeBounds(const TRect& bounds) override;

  // Inserts p in front of every other subview.
  void Insert(TView* p);
  void Remove(TView* p);
  // Runs p modally; p is inserted for the run if it has no owner yet.
  uint16_t ExecView(TView* p);
  void SetCurrent(TView* p, TSelectMode mode);
  void ResetCurrent();
  bool FocusNext(bool forwards);
  TView* FindNext(bool forwards) const;
  void Redraw() { DrawView(); }
  // The front-most visible subview at a point in this group's coordinates.
  TView* ViewAt(TPoint p) const;
  // Draws one subview and its shadow.
  void DrawSubView(TView* p);

  std::vector<TView*> Children;  // back to front
  TView* Current = nullptr;
  TPhase Phase = phFocused;
  uint16_t EndState = 0;

 private:
  void DoHandleEvent(TView* p, TEvent& e);
  void ShadeUnder(const TView* p);
};

// Window frame: the border, the title and the close icon; it also fills the
// window's interior, so it is the window's background.
class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  void Draw() override;
  void HandleEvent(TEvent& e) override;
  void SetState(uint16_t aState, bool enable) override;
  TPalette GetPalette() const override;
};

// Scroll bar parts (the mouse hits them) and chars.
constexpr int sbLeftArrow = 0, sbRightArrow = 1, sbPageLeft = 2, sbPageRight = 3, sbUpArrow = 4, sbDownArrow = 5,
              sbPageUp = 6, sbPageDown = 7, sbIndicator = 8;
constexpr uint16_t sbHorizontal = 0x0000, sbVertical = 0x0001, sbHandleKeyboard = 0x0002;
// Lines a notch of the mouse wheel scrolls.
constexpr int WheelLines = 3;

class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);
  void Draw() override;
  void HandleEvent(TEvent& e) override;
  TPalette GetPalette() const override;
  virtual void ScrollDraw();
  virtual int ScrollStep(int part) const;
  void SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
  void SetRange(int aMin, int aMax) { SetParams(Value, aMin, aMax, PgStep, ArStep); }
  void SetStep(int aPgStep, int aArStep) { SetParams(Value, Min, Max, aPgStep, aArStep); }
  void SetValue(int aValue) { SetParams(aValue, Min, Max, PgStep, ArStep); }
  bool Vertical() const { return Size.X == 1; }

  int Value = 0, Min = 0, Max = 0, PgStep = 1, ArStep = 1;

 private:
  int GetPos() const;
  int GetSize() const;
  int PartAt(TPoint local) const;
  std::array<uint8_t, 5> Chars_{};
};

// A view onto a larger virtual area: Delta is the visible top-left of it,
// Limit its size; the scroll bars move Delta.
class TScroller : public TView {
 public:
  TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
  void HandleEvent(TEvent& e) override;
  void ChangeBounds(const TRect& bounds) override;
  TPalette GetPalette() const override;
  virtual void ScrollDraw();
  void SetLimit(int x, int y);

  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  TPoint Delta, Limit;
};

// A list of Range items in NumCols columns, one of them focused.
class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, int aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
  void Draw() override;
  void HandleEvent(TEvent& e) override;
  void SetState(uint16_t aState, bool enable) override;
  TPalette GetPalette() const override;
  virtual std::string GetText(int item, int maxLen);
  virtual bool IsSelected(int item) const { return item == Focused; }
  virtual void SelectItem(int item);
  virtual void FocusItem(int item);
  void FocusItemNum(int item);
  void SetRange(int aRange);

  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  int NumCols;
  int TopItem = 0;
  int Focused = 0;
  int Range = 0;
};

// Window flags and palettes.
constexpr uint8_t wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08;
constexpr int16_t wnNoNumber = 0;
enum TWindowPalette : uint8_t { wpBlueWindow, wpCyanWindow, wpGrayWindow };

class TWindow : public TGroup {
 public:
  TWindow(const TRect& bounds, std::string_view aTitle, int16_t aNumber);
  void HandleEvent(TEvent& e) override;
  void SetState(uint16_t aState, bool enable) override;
  void SizeLimits(TPoint& min, TPoint& max) const override;
  TPalette GetPalette() const override;
  virtual void Close();
  // A scroll bar in the window's frame: sbVertical in the right column,
  // otherwise in the bottom row; sbHandleKeyboard lets it take the keys
  // the focused view leaves.
  TScrollBar* StandardScrollBar(uint16_t aOptions);

  uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
  std::string Title;
  int16_t Number;
  uint8_t Palette = wpBlueWindow;
  TFrame* Frame = nullptr;
};

}  // namespace tv
