// DEMOVGA - the base module for building demos in 320x200x256.
//
// It owns the virtual screen, switches between text mode and mode 13h, writes
// the palette, shows a frame and finds the ROM fonts.  A run of any effect is
// bracketed by InitVGA and CloseVGA; CloseVGA releases the heap back to the
// mark InitVGA took, so an effect that forgets a block leaks nothing.  Its
// own entry shows the 200 colours of the default palette as bars, row y in
// colour y, written straight into display memory.
//
// Try:
//   1. `320 * y, y, 320` -> `320 * y, y + 32, 320`: the text colours and the
//      grey ramp leave, and the default palette's hue wheels (entries 32 ..
//      103) start at the top, each paler than the one before.
//   2. `320 * y, y, 320` -> `320 * y, y % 16, 320`: the sixteen text-mode
//      colours repeat down the screen in bands of one row.
//   3. `320 * y, y, 320` -> `320 * y, y / 8, 320`: 25 thick bars of the first
//      25 colours.
#include <cstring>

#include "DEMOVGA.h"

namespace {

HeapMark TheHeapMark;
void* VirtBlock = nullptr;
constexpr uint32_t VirtBlockSize = 65500;

}  // namespace

uint8_t* Virt = nullptr;

void InitVGA() {
  TheHeapMark = MarkHeap();
  // The block is addressed as a whole 64 KB segment, so any 16-bit offset
  // from Virt stays inside it; 65,500 bytes count against the heap.  A
  // write past it is reported as past the end of "Virt".
  VirtBlock = GetMemSpan(VirtBlockSize, 65536, "Virt");
  Virt = static_cast<uint8_t*>(VirtBlock);
  ClearVirtual();
  vga::SetVideoMode(0x13);
}

void CloseVGA() {
  FreeMem(VirtBlock, VirtBlockSize);
  VirtBlock = nullptr;
  ReleaseHeap(TheHeapMark);
  vga::SetVideoMode(3);
}

void SetPal(int Index, int R, int G, int B) {
  PortOut(0x3C8, static_cast<uint8_t>(Index));
  PortOut(0x3C9, static_cast<uint8_t>(R));
  PortOut(0x3C9, static_cast<uint8_t>(G));
  PortOut(0x3C9, static_cast<uint8_t>(B));
}

void ClearVirtual() { std::memset(Virt, 0, 64800); }

void Flip() { std::memcpy(VgaSeg(), Virt, 64000); }

const uint8_t* GetRomFont(int N) {
  return vga::RomFont(static_cast<uint8_t>(N));
}

void RunDemoBars() {
  // Set up.
  InitVGA();
  uint8_t* screen = VgaSeg();

  // Each frame.
  do {
    for (int y = 0; y < 200; ++y) std::memset(screen + 320 * y, y, 320);
  } while (!KeyPressed());

  // Leave.
  ReadKey();
  CloseVGA();
}

void UnitDEMOVGA() {
  RegisterEffect(
      "DEMOVGA", RunDemoBars, 1,
      "DEMOVGA : Базовый модуль для построения демок в 320x200x256!!!"_866);
}
