// The heap: zero-filled blocks counted against a limit, a mark to release
// to, and a guard around every block, so that a learner's mistake with a
// block is named instead of corrupting the program.
//
// Each block has pages of its own in one large reservation of address space
// (the arena), placed so that its last byte ends a page, with a megabyte of
// inaccessible address space after it and before the next block.  A write or
// read past the end of a block (an index that runs past Virt, a row too many)
// therefore faults at that instruction, and the fault report asks
// FindHeapPlace which block the address belongs to.  A freed block's pages
// are made inaccessible and handed back to the system; its address space is
// used again only when the arena's cursor has gone round, so a use after
// FreeMem faults too, and a second FreeMem of it is recognised.  Guard pages
// cost nothing per access: a frame runs as fast as on plain memory.
//
// A block's start is aligned to 16 bytes, so a block whose size is not a
// multiple of 16 has up to 15 unguarded bytes after it, and one not a
// multiple of the page size has the rest of its first page unguarded before
// it; a large block may end a little before its page's end (see Skew).
// Where there is no memory protection (WebAssembly), or the address space
// cannot be reserved or is full, blocks come from the C++ heap as before:
// every frame is the same, and FreeMem is checked all the same.
#include "vga/Heap.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>

#include "vga/Runtime.h"

#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#define VZT_HEAP_GUARD 1
#endif

namespace vga {
namespace {

#ifdef VZT_HEAP_GUARD
constexpr std::size_t ArenaBytes = std::size_t{4} << 30;
#endif
// Past the end of a block, an int index of a 64 KB block can reach far:
// SINFLAG's rows with 5 * i for 3 * i land 11,000 bytes past Virt.
constexpr std::size_t GapBytes = std::size_t{1} << 20;
constexpr std::size_t FreedKept = 256;

struct Block {
  uintptr_t Start = 0;
  uint32_t Size = 0;
  uint32_t Capacity = 0;
  uint64_t Serial = 0;
  const char* Name = nullptr;
  // The call's file and line as the compiler saw them (the inspector's
  // names), beside its return address (the fault reports').
  const char* File = "";
  unsigned Line = 0;
  uintptr_t Allocated = 0;
  uintptr_t FreedAt = 0;
  // Its pages in the arena, or 0 for a block of the C++ heap.
  uintptr_t PagesStart = 0, PagesEnd = 0;
  std::unique_ptr<uint8_t[]> Plain;

  uintptr_t End() const { return Start + Capacity; }
};

// The reserved address space and where the next block goes.
struct Arena {
  uintptr_t Base = 0;
  uintptr_t Cursor = 0;
  std::size_t Page = 4096;
  bool Tried = false;
  // No room was found: none is looked for until an arena block is freed
  // (a learner's loop of a thousand small blocks stays fast).
  bool Full = false;
};

struct HeapState {
  std::map<uintptr_t, Block> Blocks;  // live, by start
  Block Freed[FreedKept];             // the latest freed, a ring
  std::size_t FreedNext = 0;
  std::size_t Used = 0;
  std::size_t Limit = DefaultHeapLimit;
  uint64_t NextSerial = 1;
  Arena Space;
};

HeapState& Heap() {
  static HeapState heap;
  return heap;
}

#ifdef VZT_HEAP_GUARD
bool Reserve(Arena& a) {
  if (a.Tried) return a.Base != 0;
  a.Tried = true;
  a.Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* p = ::mmap(nullptr, ArenaBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  a.Base = reinterpret_cast<uintptr_t>(p);
  a.Cursor = a.Base;
  return true;
}

// How far before its last page's end a large block ends: the first multiple
// of 64 bytes that starts it at a place of a page where no other large live
// block starts.  Two buffers read and written at the same offsets (WATER's
// two wave maps) would otherwise meet at the same place of their pages, and
// the processor takes a load from one for a store to the other (it compares
// the low 12 bits first): that costs WATER an eighth of its frame.  A named
// block (Virt) always ends its page, so a write just past it is caught; the
// others leave the skew's bytes unguarded, a few hundred at most.
std::size_t Skew(const HeapState& h, const Block& b) {
  constexpr std::size_t Large = 4096;
  if (b.Name || b.Capacity < Large) return 0;
  for (std::size_t skew = 0; skew < Large; skew += 64) {
    const uintptr_t place = (0 - (b.Capacity + skew)) & (Large - 1) & ~uintptr_t{15};
    bool taken = false;
    for (const auto& [start, other] : h.Blocks)
      if (other.PagesStart && other.Capacity >= Large && (start & (Large - 1)) == place) taken = true;
    if (!taken) return skew;
  }
  return 0;
}

// Pages of their own, guarded, for a block of capacity bytes: next fit from
// the cursor, going round once.  False when the arena has no room (or the
// system no more mappings): the block then comes from the C++ heap.
bool PlaceInArena(HeapState& h, Block& b) {
  Arena& a = h.Space;
  if (!Reserve(a) || a.Full) return false;
  const std::size_t skew = Skew(h, b);
  const std::size_t pages = (std::max<std::size_t>(b.Capacity + skew, 1) + a.Page - 1) / a.Page * a.Page;
  const uintptr_t end = a.Base + ArenaBytes;
  uintptr_t at = a.Cursor;
  bool wrapped = false;
  for (;;) {
    // [at, at + Gap) stays inaccessible before the pages, as much after.
    if (at + GapBytes + pages + GapBytes > end) {
      if (wrapped) return !(a.Full = true);
      wrapped = true;
      at = a.Base;
      continue;
    }
    const uintptr_t wantEnd = at + GapBytes + pages + GapBytes;
    // The first live arena block that reaches beyond at.
    auto it = h.Blocks.lower_bound(at);
    if (it != h.Blocks.begin()) {
      auto before = std::prev(it);
      if (before->second.PagesEnd > at) it = before;
    }
    while (it != h.Blocks.end() && it->second.PagesStart == 0) ++it;
    if (it == h.Blocks.end() || it->second.PagesStart >= wantEnd) break;
    at = it->second.PagesEnd;
    if (wrapped && at >= a.Cursor) return !(a.Full = true);
  }
  const uintptr_t pagesStart = at + GapBytes;
  void* p = ::mmap(reinterpret_cast<void*>(pagesStart), pages, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (p == MAP_FAILED) return !(a.Full = true);  // no more mappings
  b.PagesStart = pagesStart;
  b.PagesEnd = pagesStart + pages;
  // The last byte ends the last page; the start keeps the alignment any
  // type needs.
  b.Start = (b.PagesEnd - b.Capacity - skew) & ~uintptr_t{15};
  a.Cursor = b.PagesEnd;
  return true;
}

// Fresh inaccessible pages over the block's: its memory goes back to the
// system, and every access to it faults.
void Unplace(const Block& b) {
  void* pages = reinterpret_cast<void*>(b.PagesStart);
  const std::size_t bytes = b.PagesEnd - b.PagesStart;
  // Where fresh pages cannot be had (no memory for the mapping), the old
  // ones are at least closed: a use after FreeMem faults all the same.
  if (::mmap(pages, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0) == MAP_FAILED)
    ::mprotect(pages, bytes, PROT_NONE);
}
#else
bool PlaceInArena(HeapState&, Block&) { return false; }
void Unplace(const Block&) {}
#endif

// Where a block's bytes are, beyond what it can address.
uintptr_t ExtentStart(const Block& b) { return b.PagesStart ? b.PagesStart : b.Start; }
uintptr_t ExtentEnd(const Block& b) { return b.PagesEnd ? b.PagesEnd : b.End(); }

void Forget(HeapState& h, uintptr_t from, uintptr_t to) {
  for (Block& f : h.Freed)
    if (f.Serial != 0 && ExtentStart(f) < to && from < ExtentEnd(f)) f = Block{};
}

void FreeBlock(HeapState& h, std::map<uintptr_t, Block>::iterator it, uintptr_t site) {
  Block& b = it->second;
  h.Used -= b.Size;
  if (b.PagesStart) {
    Unplace(b);
    h.Space.Full = false;
  }
  Block& record = h.Freed[h.FreedNext];
  h.FreedNext = (h.FreedNext + 1) % FreedKept;
  record = Block{};
  record.Start = b.Start;
  record.Size = b.Size;
  record.Capacity = b.Capacity;
  record.Serial = b.Serial;
  record.Name = b.Name;
  record.Allocated = b.Allocated;
  record.FreedAt = site;
  record.PagesStart = b.PagesStart;
  record.PagesEnd = b.PagesEnd;
  h.Blocks.erase(it);
}

const Block* FindFreed(const HeapState& h, uintptr_t address, bool startOnly) {
  // The latest first: an address freed twice belongs to the later block.
  for (std::size_t k = 1; k <= FreedKept; ++k) {
    const Block& f = h.Freed[(h.FreedNext + FreedKept - k) % FreedKept];
    if (f.Serial == 0) continue;
    if (startOnly ? address == f.Start : (address >= f.Start && address < f.End())) return &f;
  }
  return nullptr;
}

std::string Bytes(uint64_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

// The block as a report names it; "{0}" is its GetMem's line.
std::string BlockName(const Block& b) {
  if (b.Name) return b.Name;
  return "the block from {0}";
}

void* Allocate(uint32_t size, uint32_t capacity, const char* name, const char* file, unsigned line, uintptr_t site) {
  HeapState& h = Heap();
  if (h.Used > h.Limit || size > h.Limit - h.Used) {
    const std::size_t left = h.Used > h.Limit ? 0 : h.Limit - h.Used;
    RunErrorAt(
        HeapOverflow,
        "GetMem of " + Bytes(size) + " bytes, with " + Bytes(left) + " of the heap's " + Bytes(h.Limit) + " bytes left",
        {site, 0});
  }
  if (capacity < size) capacity = size;
  Block b;
  b.Size = size;
  b.Capacity = capacity;
  b.Serial = h.NextSerial++;
  b.Name = name;
  b.File = file ? file : "";
  b.Line = line;
  b.Allocated = site;
  if (!PlaceInArena(h, b)) {
    b.Plain = std::make_unique<uint8_t[]>(capacity == 0 ? 1 : capacity);
    b.Start = reinterpret_cast<uintptr_t>(b.Plain.get());
  }
  Forget(h, ExtentStart(b), ExtentEnd(b));
  const uintptr_t start = b.Start;
  h.Blocks.emplace(start, std::move(b));
  h.Used += size;
  return reinterpret_cast<void*>(start);
}

}  // namespace

// The call of the heap in the program's code, for a report to name its
// line.  WebAssembly has no return addresses to give (and no report to
// name them).
#ifdef __EMSCRIPTEN__
#define VZT_CALLER() \
  uintptr_t { 0 }
#else
#define VZT_CALLER() reinterpret_cast<uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0)))
#endif

void* GetMemSpan(uint32_t size, uint32_t capacity, const char* name, const char* file, unsigned line) {
  return Allocate(size, capacity, name, file, line, VZT_CALLER());
}

void* GetMem(uint32_t size, const char* file, unsigned line) {
  return Allocate(size, size, nullptr, file, line, VZT_CALLER());
}

void FreeMem(void* p, uint32_t size) {
  HeapState& h = Heap();
  const uintptr_t site = VZT_CALLER();
  const auto address = reinterpret_cast<uintptr_t>(p);
  auto it = h.Blocks.find(address);
  if (it != h.Blocks.end()) {
    const Block& b = it->second;
    if (b.Size != size)
      RunErrorAt(InvalidPointer,
                 "FreeMem of " + Bytes(size) + " bytes of " + BlockName(b) + ", which was given " + Bytes(b.Size),
                 {b.Allocated, 0});
    FreeBlock(h, it, site);
    return;
  }
  if (const Block* f = FindFreed(h, address, true))
    RunErrorAt(InvalidPointer, "FreeMem of " + BlockName(*f) + " (" + Bytes(f->Size) + " bytes), freed already at {1}",
               {f->Allocated, f->FreedAt});
  auto after = h.Blocks.upper_bound(address);
  if (after != h.Blocks.begin() && address < std::prev(after)->second.End()) {
    const Block& b = std::prev(after)->second;
    RunErrorAt(InvalidPointer,
               "FreeMem of byte " + Bytes(address - b.Start) + " of " + BlockName(b) +
                   ": FreeMem takes the pointer GetMem gave",
               {b.Allocated, 0});
  }
  RunErrorAt(InvalidPointer, p ? "FreeMem of an address that is no block of the heap" : "FreeMem of a null pointer",
             {});
}

HeapMark Mark() { return HeapMark{Heap().NextSerial}; }

void Release(HeapMark mark) {
  HeapState& h = Heap();
  const uintptr_t site = VZT_CALLER();
  for (auto it = h.Blocks.begin(); it != h.Blocks.end();) {
    auto next = std::next(it);
    if (it->second.Serial >= mark.Serial) FreeBlock(h, it, site);
    it = next;
  }
}

std::vector<HeapBlockInfo> HeapBlockList() {
  std::vector<HeapBlockInfo> list;
  for (const auto& [start, b] : Heap().Blocks)
    list.push_back({b.Serial, reinterpret_cast<const uint8_t*>(start), b.Size, b.Capacity, b.File, b.Line, b.Name});
  std::sort(list.begin(), list.end(), [](const HeapBlockInfo& a, const HeapBlockInfo& b) { return a.Order < b.Order; });
  return list;
}

std::size_t HeapUsed() { return Heap().Used; }
std::size_t HeapBlocks() { return Heap().Blocks.size(); }
std::size_t HeapLimit() { return Heap().Limit; }
void SetHeapLimit(std::size_t bytes) { Heap().Limit = bytes; }

void ResetHeap() {
  HeapState& h = Heap();
  while (!h.Blocks.empty()) FreeBlock(h, h.Blocks.begin(), 0);
  for (Block& f : h.Freed) f = Block{};
  h.FreedNext = 0;
  h.Used = 0;
  h.Limit = DefaultHeapLimit;
  h.NextSerial = 1;
}

bool HeapGuarded() {
#ifdef VZT_HEAP_GUARD
  return Reserve(Heap().Space);
#else
  return false;
#endif
}

HeapPlace FindHeapPlace(uintptr_t address) {
  const HeapState& h = Heap();
  HeapPlace place;
  auto describe = [&](const Block& b, HeapPlace::Kind kind) {
    place.What = kind;
    place.Name = b.Name;
    place.Size = b.Size;
    place.Capacity = b.Capacity;
    place.Offset = static_cast<int64_t>(address) - static_cast<int64_t>(b.Start);
    place.Allocated = b.Allocated;
    place.FreedAt = b.FreedAt;
  };
  auto after = h.Blocks.upper_bound(address);
  const Block* below = after != h.Blocks.begin() ? &std::prev(after)->second : nullptr;
  if (below && address < below->End()) {
    describe(*below, HeapPlace::Kind::Inside);
    return place;
  }
  if (const Block* f = FindFreed(h, address, false)) {
    describe(*f, HeapPlace::Kind::Freed);
    return place;
  }
  // In the gap after a live block, or in the one before the next.
  if (below && below->PagesEnd && address < below->PagesEnd + GapBytes) {
    describe(*below, HeapPlace::Kind::PastEnd);
    return place;
  }
  while (after != h.Blocks.end() && after->second.PagesStart == 0) ++after;
  if (after != h.Blocks.end() && address + GapBytes >= after->second.PagesStart)
    describe(after->second, HeapPlace::Kind::BeforeStart);
  return place;
}

}  // namespace vga
