// What the heap tells the machine's fault reports about an address: which
// block it belongs to or lies just beyond, and where that block came from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vga {

struct HeapPlace {
  enum class Kind { None, Inside, PastEnd, BeforeStart, Freed };
  Kind What = Kind::None;
  const char* Name = nullptr;  // "Virt"; nullptr for a block known by its GetMem
  uint32_t Size = 0;           // what it was given (FreeMem must give it back)
  uint32_t Capacity = 0;       // what is addressable
  int64_t Offset = 0;          // the address's byte of the block (negative before it)
  uintptr_t Allocated = 0;     // the call of GetMem that gave it (a return address)
  uintptr_t FreedAt = 0;       // the call of FreeMem or Release that freed it
};

// Allocates nothing and takes no lock, so a fault handler may ask.
HeapPlace FindHeapPlace(uintptr_t address);

// Frees every block and forgets the freed ones; the default limit again.
void ResetHeap();

// Whether blocks are guarded here (not in WebAssembly, nor where the
// address space could not be reserved).
bool HeapGuarded();

}  // namespace vga
