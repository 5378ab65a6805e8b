// DEMOVGA: the demo base every effect is built on, and everything an effect
// may call.  An effect includes this header (a 3D effect also Pipeline.h)
// and nothing else:
//
//   InitVGA / CloseVGA   bracket a run: heap mark, the virtual screen, mode 13h
//                        in; every block since the mark freed, text mode out
//   Virt                 the virtual screen, 320 x 200 palette indices
//                        (byte 320*y + x); any 16-bit offset lies inside it
//   VgaSeg()             display memory (A000h), same layout, shown at once
//   SetPal ClearVirtual Flip GetRomFont
//   KeyPressed ReadKey Delay Random Randomize RandSeed Round Trunc
//   GetMem GetMemSpan FreeMem MarkHeap ReleaseHeap PortIn PortOut Plane
//   Real48 Pi
//   Extended             the x87's extended real (long double on x86-64),
//                        with Sin Cos Atan Sqrt Fabs Floor
//   "..."_866            a text in code page 866, converted when compiled
//   RegisterEffect       the module's one call into the catalogue
//
// The header stands alone: with Machine.h, Extended.h, Real48.h and Cp866.h
// beside it it is the demo base's installed interface.
#ifndef VZT_DEMOVGA_H
#define VZT_DEMOVGA_H

#include <cstdint>
#include <string_view>

#include "Cp866.h"
#include "Extended.h"
#include "Machine.h"
#include "Real48.h"

using vga::Atan;
using vga::Cos;
using vga::Delay;
using vga::Extended;
using vga::Fabs;
using vga::Floor;
using vga::FreeMem;
using vga::GetMem;
// A block addressed by 16-bit offsets that run past its end: GetMemSpan
// (size, 65536) counts size bytes against the heap and makes all 64 KB
// addressable.
using vga::GetMemSpan;
using vga::KeyPressed;
using vga::Pi;
using vga::Plane;
using vga::PortIn;
using vga::PortOut;
using vga::Random;
using vga::RandSeed;
using vga::Randomize;
using vga::ReadKey;
using vga::Real48;
using vga::Round;
using vga::Sin;
using vga::Sqrt;
using vga::Trunc;
using vga::VgaSeg;
using HeapMark = vga::HeapMark;
inline HeapMark MarkHeap() { return vga::Mark(); }
inline void ReleaseHeap(HeapMark m) { vga::Release(m); }

// The virtual screen: 64 KB, of which the picture is the first 64,000 bytes.
// Valid between InitVGA and CloseVGA.
extern uint8_t* Virt;

void InitVGA();
void CloseVGA();
// Writes one DAC entry through ports 3C8h/3C9h: only the low byte of each
// argument reaches the port, and the DAC keeps 6 bits of each colour.
void SetPal(int Index, int R, int G, int B);
// Clears 64,800 bytes of the virtual screen (the picture and 800 bytes below).
void ClearVirtual();
// Copies the 64,000 bytes of the picture to display memory.
void Flip();
// The BIOS font number N (3: 8 x 8, characters 0..127; 6: 8 x 16, 256).
const uint8_t* GetRomFont(int N);
// The colour-bar demo, the module's own catalogue entry.
void RunDemoBars();

// The demo base's start-up step: registers the colour-bar demo.
void UnitDEMOVGA();

// Adds one entry to the effect catalogue (the program that runs the modules
// defines it).
using vga::EffectProc;
void RegisterEffect(std::string_view FileName, EffectProc Proc, int16_t Group,
                    std::string_view Description);

#endif  // VZT_DEMOVGA_H
