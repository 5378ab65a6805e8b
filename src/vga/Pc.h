// The emulated PC as one value: the display adapter (display memory, the
// text screen, the cursor, the DAC and its write index), the keyboard and
// mouse queues, and the runtime's random generator, with one Reset that
// puts all of it, the heap included, back to its power-on state.
//
// There is one PC, and the program modules reach it through the calls of
// Machine.h, as a DOS program reaches its machine; the units (Adapter.cpp,
// Keyboard.cpp, Runtime.cpp) each work on their part of it.  The heap keeps
// its blocks in Heap.cpp, where its allocation rules live: they are pages of
// a reservation of address space, guarded, not bytes a value could copy;
// Reset frees them with the rest.  Delay and the time of day are the host's
// (Timer.h).
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "vga/Adapter.h"
#include "vga/Keyboard.h"

namespace vga {

struct AdapterState {
  uint8_t Mode = 3;
  Plane Memory{};
  std::array<TextCell, TextCols * TextRows> Text{};
  CursorState Cursor;
  DacTable Dac{};
  uint8_t WriteIndex = 0;
  uint8_t Component = 0;  // 0 red, 1 green, 2 blue
};

struct KeyboardState {
  std::deque<uint16_t> Keys;
  std::deque<MouseState> MouseEvents;
  MouseState LastMouse;
  bool ScanPending = false;
  uint8_t PendingScan = 0;
  bool Quit = false;
  int QuitSignal = 0;
  bool PointerShown = false;
};

struct Pc {
  AdapterState Adapter;
  KeyboardState Keyboard;
  uint32_t RandSeed = 0;
};

// The PC.
Pc& ThePc();

// Power-on: text mode with a blank screen and the default palette, empty
// queues and no quit asked, RandSeed 0, every heap block freed and the
// default heap limit.  Both mains call it before a program's first step.
void ResetPc();

}  // namespace vga
