// The framework's driver layer: geometry, events, and the services that
// connect the views to the emulated PC (text screen, keyboard and mouse
// queues) — InitVideo/DoneVideo and InitEvents/DoneEvents.  There is no
// system-error handler: critical disk errors have no source on this machine,
// and a failed file operation reports itself through its stream.
#pragma once

#include <cstdint>

#include "vga/Keys.h"

namespace tv {

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
  TPoint operator+(TPoint o) const { return {X + o.X, Y + o.Y}; }
  TPoint operator-(TPoint o) const { return {X - o.X, Y - o.Y}; }
  TPoint& operator+=(TPoint o) {
    X += o.X;
    Y += o.Y;
    return *this;
  }
};

// A rectangle: top-left corner A and the corner just past the bottom-right, B.
struct TRect {
  TPoint A, B;
  TRect() = default;
  TRect(int ax, int ay, int bx, int by) : A{ax, ay}, B{bx, by} {}
  bool operator==(const TRect&) const = default;
  void Move(int dx, int dy) {
    A.X += dx;
    A.Y += dy;
    B.X += dx;
    B.Y += dy;
  }
  void Grow(int dx, int dy) {
    A.X -= dx;
    A.Y -= dy;
    B.X += dx;
    B.Y += dy;
  }
  bool Contains(TPoint p) const { return p.X >= A.X && p.X < B.X && p.Y >= A.Y && p.Y < B.Y; }
};

// Event classes.
constexpr uint16_t evNothing = 0x0000, evMouseDown = 0x0001, evMouseUp = 0x0002, evMouseMove = 0x0004,
                   evMouseAuto = 0x0008, evKeyDown = 0x0010, evMouseWheel = 0x0020, evCommand = 0x0100,
                   evBroadcast = 0x0200;
constexpr uint16_t evMouse = 0x002F, evKeyboard = 0x0010, evMessage = 0xFF00;
constexpr uint16_t PositionalEvents = evMouse;
constexpr uint16_t FocusedEvents = evKeyboard | evCommand;
constexpr uint8_t mbLeftButton = 1, mbRightButton = 2;

struct TMouseEvent {
  TPoint Where;  // screen cell
  uint8_t Buttons = 0;
  bool Double = false;  // a press soon after a press of the same button in the same cell
  int Wheel = 0;        // evMouseWheel: notches, negative away from the user
};

// Two presses of a button in one cell at most this far apart are a double
// click (eight timer ticks, as the mouse drivers of the machine count it).
constexpr uint32_t DoubleClickMs = 440;

struct TEvent {
  uint16_t What = evNothing;
  TMouseEvent Mouse;
  uint16_t KeyCode = 0;  // BIOS code: scan code high, character low
  uint16_t Command = 0;
  void* InfoPtr = nullptr;
  uint8_t CharCode() const { return static_cast<uint8_t>(KeyCode & 0xFF); }
};

// Keys beyond the ones the effects know.
// The kbXXX codes are the BIOS codes of the keyboard.
using vga::kbEsc, vga::kbEnter, vga::kbTab, vga::kbShiftTab, vga::kbBack, vga::kbSpace, vga::kbUp, vga::kbDown,
    vga::kbLeft, vga::kbRight, vga::kbHome, vga::kbEnd, vga::kbPgUp, vga::kbPgDn, vga::kbIns, vga::kbDel, vga::kbF1,
    vga::kbF2, vga::kbF3, vga::kbF4, vga::kbF5, vga::kbF6, vga::kbF7, vga::kbF8, vga::kbF9, vga::kbF10, vga::kbAltX;
constexpr uint16_t kbCtrlPgUp = 0x8400, kbCtrlPgDn = 0x7600, kbCtrlHome = 0x7700, kbCtrlEnd = 0x7500,
                   kbCtrlLeft = 0x7300, kbCtrlRight = 0x7400, kbAltF3 = 0x6A00, kbCtrlF5 = 0x6200, kbShiftF6 = 0x5900;

// The video service.  InitVideo records the mode it finds and switches to
// text mode 3 if needed; DoneVideo hands the screen back the way it found it.
void InitVideo();
void DoneVideo();
int ScreenWidth();
int ScreenHeight();
constexpr uint8_t ScreenMode = 3;

// The event service: the mouse pointer, and the mouse state against which
// the next snapshot is compared.
void InitEvents();
void DoneEvents();
// The next mouse event (evNothing when none waits); Buttons changes become
// evMouseDown/evMouseUp, a new cell with the same buttons evMouseMove, a
// turn of the wheel evMouseWheel.
void GetMouseEvent(TEvent& e);
// The next keystroke (evNothing when none waits).
void GetKeyEvent(TEvent& e);

// The driver module's start-up step: every driver back in its initial state.
void UnitDrivers();

}  // namespace tv
