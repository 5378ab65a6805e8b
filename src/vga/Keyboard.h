// The keyboard (BIOS service 16h) and the mouse driver, as queues that the
// host fills and the program drains.
//
// Effects see the keyboard through KeyPressed and ReadKey, with the runtime's
// extended-key rule: ReadKey returns 0 for a key without a character code and
// keeps its scan code pending for the next call; a pending scan code makes
// KeyPressed true.  Every KeyPressed call of an effect also ends a frame
// (Host::FrameEnd).  The framework reads whole keystrokes with PollKey, which
// neither ends a frame nor touches the pending scan code.
#pragma once

#include <cstdint>

#include "vga/Machine.h"

namespace vga {

// Host side.
void PushKey(uint16_t biosCode);
struct MouseState {
  int16_t X = 0, Y = 0;  // text cell
  uint8_t Buttons = 0;   // bit 0 left, bit 1 right
  // A turn of the wheel: notches away from the user negative, towards
  // positive; an event with a turn changes nothing else.
  int8_t Wheel = 0;
  // When it happened, in milliseconds of the host's clock; the framework
  // tells a double click by it.
  uint32_t Time = 0;
};
void PushMouse(const MouseState& m);
// Asks the program to end (a window closed, a script used up).  A running
// effect also gets a key, so that it finishes first.
// signal: the signal that asked for it, if one did; the program then ends
// with exit code 128 + signal, so that scripts can tell it was interrupted.
void RequestQuit(int signal = 0);

// Effect side: KeyPressed and ReadKey (Machine.h).

// Framework side.
bool PollKey(uint16_t& biosCode);
bool PollMouse(MouseState& m);
const MouseState& Mouse();  // the last position and buttons delivered
bool QuitRequested();
// The first signal that asked the program to end (0: none).
int QuitSignal();
// The mouse driver's pointer (functions 1 and 2): shown, the host draws it as
// an inverted cell at Mouse()'s position.
void ShowMousePointer(bool shown);
bool MousePointerShown();
// Blocks (through the host) until a keystroke or mouse event waits or a quit
// is requested; timeoutMs < 0 waits without limit.
void WaitForInput(int timeoutMs = -1);

// Empties both queues and forgets a pending scan code and a quit request.
void ResetKeyboard();
// Keystrokes waiting (for tests and hosts).
int KeysWaiting();

}  // namespace vga
