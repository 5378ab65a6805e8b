// What the emulated PC offers a program module: display memory and the I/O
// ports, the keyboard, Delay, the random generator, rounding, run-time
// errors and the heap.
//
// This header stands alone (it includes only the standard library and the
// extended real's Extended.h), so it is installed with the demo base and a
// saved source compiles against it outside this tree.  The machine's own headers (Adapter.h, Keyboard.h,
// Timer.h, Runtime.h) include it and add what only the machine, the hosts
// and the framework need.
// An include guard, not #pragma once: the build tree holds a second copy of
// the installed headers, and a file may meet both.
#ifndef VZT_MACHINE_H
#define VZT_MACHINE_H

#include <array>
#include <cmath>
#include <cstdint>

#include "Extended.h"

namespace vga {

// --- BIOS video services.
// Service 00h: mode 13h (320 x 200 x 256) or 3 (80 x 25 text).  Mode 13h
// clears display memory and loads the default palette; mode 3 clears the
// text screen and also loads the default palette.
void SetVideoMode(uint8_t mode);
// Service 1130h: ROM font number 3 (8 x 8, characters 0..127) or 6 (8 x 16,
// 256 characters); one byte per pixel row, top row first, bit 7 leftmost;
// nullptr for a font number the BIOS does not have here.
const uint8_t* RomFont(uint8_t number);

// --- Display memory and ports.
// A block addressed by 16-bit offsets that wrap: every offset lies inside.
using Plane = std::array<uint8_t, 65536>;
// Display memory, segment A000h: 65,536 bytes; in mode 13h pixel (x, y) is
// byte 320*y + x of the first 64,000.
uint8_t* VgaSeg();
// I/O ports: 3C8h (DAC write index), 3C9h (DAC data), 3DAh (input status,
// bit 3 set during the vertical retrace).
void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);

// --- The keyboard.  ReadKey returns 0 for a key without a character code
// and keeps its scan code pending for the next call; a pending scan code
// makes KeyPressed true.  Every KeyPressed call ends a frame.
bool KeyPressed();
uint8_t ReadKey();

// --- Time.  About ms milliseconds pass.
void Delay(uint16_t ms);

// --- Random numbers: a 32-bit linear congruential generator.
uint32_t& RandSeed();
// RandSeed := RandSeed * 134775813 + 1; result (RandSeed * n) div 2^32.
uint16_t Random(uint16_t n);
// RandSeed from the time of day: DX * 65536 + CX of DOS service 2Ch.
void Randomize();

// --- Run-time errors: they end the program with "Runtime error N" and exit
// code N, after the screen is put back.
[[noreturn]] void RunError(int code);
constexpr int HeapOverflow = 203;
constexpr int InvalidPointer = 204;
constexpr int FloatOverflow = 205;

// --- Rounding, extended precision in, 32-bit integer out.
// A whole number outside 32 bits is error 205.  It is converted through a
// double, which holds it exactly: converted straight from an extended real
// it needs the x87 control word switched to truncation and back, which can
// cost more than the arithmetic around it.
inline int32_t WholeToInt32(long double whole) {
  if (!(whole >= -2147483648.0L && whole <= 2147483647.0L)) RunError(FloatOverflow);
  return static_cast<int32_t>(static_cast<double>(whole));
}
// To the nearest integer, halves to the even neighbour (rint rounds in the
// current mode, which the program never changes from round-to-nearest-even).
inline int32_t Round(long double x) { return WholeToInt32(std::rintl(x)); }
// Toward zero.
inline int32_t Trunc(long double x) { return WholeToInt32(std::truncl(x)); }

// --- The heap.  Blocks come zero-filled and count against a limit that
// stands for the conventional memory left to the program; a request beyond
// it is run-time error 203, and a FreeMem of another size than the block's,
// or of a block freed already, is 204.  A read or write past a block's end
// stops the program with a report of the line and the block.  A mark
// remembers the heap position; releasing to a mark frees every block
// allocated since.
struct HeapMark {
  uint64_t Serial = 0;
};
// The file and line of the call come along unseen (what the compiler knows
// of the caller; GCC and Clang both have it), so the inspector can name a
// block after the variable its source puts it in.
void* GetMem(uint32_t size, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
// capacity >= size bytes are addressable (a 64 KB segment for a block that is
// addressed by 16-bit offsets); only size counts against the limit.  A name
// is what a report of a write past the block calls it.  The file and line of
// the call come along unseen (what the compiler knows of the caller; GCC and
// Clang both have it), so the inspector can name a block after the variable
// its source puts it in.
void* GetMemSpan(uint32_t size, uint32_t capacity, const char* name = nullptr, const char* file = __builtin_FILE(),
                 unsigned line = __builtin_LINE());
void FreeMem(void* p, uint32_t size);
HeapMark Mark();
void Release(HeapMark mark);

// --- A program module's parameterless entry procedure.
using EffectProc = void (*)();

}  // namespace vga

#endif  // VZT_MACHINE_H
