/*
 * Passes keystrokes and mouse events from the host to the program, oldest first, through the one
 * KeyboardState of ThePc(). ReadKey and PollKey drain the same key queue, but only ReadKey splits
 * an extended key in two. A quit request stays set until ResetKeyboard, and ends the waits.
 */
#include "vga/Keyboard.h"

#include <deque>

#include "vga/Host.h"
#include "vga/Pc.h"

namespace vga {
namespace {

KeyboardState& State() { return ThePc().Keyboard; }

}  // namespace

void PushKey(uint16_t biosCode) { State().Keys.push_back(biosCode); }
void PushMouse(const MouseState& m) { State().MouseEvents.push_back(m); }
void RequestQuit(int signal) {
  State().Quit = true;
  // The first nonzero signal wins: 0, then 2, then 15 leaves 2.
  if (State().QuitSignal == 0) State().QuitSignal = signal;
}
bool QuitRequested() { return State().Quit; }
int QuitSignal() { return State().QuitSignal; }
void ShowMousePointer(bool shown) { State().PointerShown = shown; }
bool MousePointerShown() { return State().PointerShown; }
int KeysWaiting() { return static_cast<int>(State().Keys.size()); }
const MouseState& Mouse() { return State().LastMouse; }

bool KeyPressed() {
  // The host gathers input here, so the queue is tested only afterwards.
  CurrentHost().FrameEnd();
  const KeyboardState& s = State();
  return s.ScanPending || !s.Keys.empty() || s.Quit;
}

uint8_t ReadKey() {
  KeyboardState& s = State();
  if (s.ScanPending) {
    s.ScanPending = false;
    return s.PendingScan;
  }
  // A wait can end without a key, on a mouse event for instance, so the queue is tested again.
  while (s.Keys.empty()) {
    if (s.Quit) return 27;  // the program is closing: the effect gets Esc and ends
    CurrentHost().WaitInput(-1);
  }
  const uint16_t key = s.Keys.front();
  s.Keys.pop_front();
  const uint8_t ch = key & 0xFF;
  // Up (0x4800) returns 0 now and 0x48 on the next call.
  if (ch == 0) {
    s.ScanPending = true;
    s.PendingScan = key >> 8;
  }
  return ch;
}

bool PollKey(uint16_t& biosCode) {
  KeyboardState& s = State();
  if (s.Keys.empty()) return false;
  biosCode = s.Keys.front();
  s.Keys.pop_front();
  return true;
}

bool PollMouse(MouseState& m) {
  KeyboardState& s = State();
  if (s.MouseEvents.empty()) return false;
  m = s.MouseEvents.front();
  s.MouseEvents.pop_front();
  s.LastMouse = m;
  s.LastMouse.Wheel = 0;
  return true;
}

void WaitForInput(int timeoutMs) {
  const KeyboardState& s = State();
  if (s.Keys.empty() && s.MouseEvents.empty() && !s.Quit) CurrentHost().WaitInput(timeoutMs);
}

void ResetKeyboard() { State() = KeyboardState{}; }

}  // namespace vga
