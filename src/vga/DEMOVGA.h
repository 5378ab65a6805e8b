// DEMOVGA: the demo base every effect is built on, and everything an effect
// may call.
//
// An effect module includes this header and nothing else of the program:
//
//   InitVGA / CloseVGA   bracket a run: heap mark, the virtual screen, mode 13h
//                        in; every block since the mark freed, text mode out
//   Virt                 the virtual screen, 320 x 200 palette indices
//                        (byte 320*y + x); any 16-bit offset lies inside it
//   VgaSeg()             display memory (A000h), same layout, shown at once
//   SetPal ClearVirtual Flip GetRomFont
//   KeyPressed ReadKey Delay Random Randomize RandSeed Round Trunc
//   GetMem FreeMem Mark Release Real48 PortIn PortOut
//   RegisterEffect       the module's one call into the catalogue
#pragma once

#include <cstdint>

#include "vga/Adapter.h"
#include "vga/Cp866.h"
#include "vga/Keyboard.h"
#include "vga/Real48.h"
#include "vga/Runtime.h"
#include "vga/Timer.h"

using vga::Delay;
using vga::FreeMem;
using vga::GetMem;
using vga::KeyPressed;
using vga::PortIn;
using vga::PortOut;
using vga::Plane;
using vga::Random;
using vga::RandSeed;
using vga::Randomize;
using vga::ReadKey;
using vga::Real48;
using vga::Round;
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

// Adds one entry to the effect catalogue (defined by the catalogue).
using EffectProc = void (*)();
void RegisterEffect(std::string_view FileName, EffectProc Proc, int16_t Group,
                    std::string_view Description);
