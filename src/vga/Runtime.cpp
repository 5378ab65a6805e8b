#include "vga/Runtime.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "vga/Pc.h"
#include "vga/Timer.h"

namespace vga {
namespace {

struct Block {
  std::unique_ptr<uint8_t[]> Data;
  uint32_t Size;
  uint32_t Capacity;
  uint64_t Serial;
  const char* File;
  unsigned Line;
};

struct HeapState {
  std::vector<Block> Blocks;  // in allocation order
  std::size_t Used = 0;
  std::size_t Limit = DefaultHeapLimit;
  uint64_t NextSerial = 1;
};

HeapState& Heap() {
  static HeapState heap;
  return heap;
}

}  // namespace

uint32_t& RandSeed() { return ThePc().RandSeed; }

uint16_t Random(uint16_t n) {
  uint32_t& seed = RandSeed();
  seed = seed * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(seed) * n) >> 32);
}

void Randomize() {
  const TimeOfDay t = GetTime();
  const uint32_t cx = static_cast<uint32_t>(t.Hour) << 8 | t.Minute;
  const uint32_t dx = static_cast<uint32_t>(t.Second) << 8 | t.Hundredths;
  RandSeed() = dx << 16 | cx;
}

RunTimeError::RunTimeError(int code)
    : std::runtime_error("Runtime error " + std::to_string(code)), code_(code) {}

void RunError(int code) { throw RunTimeError(code); }

int RunTopLevel(const std::function<int()>& body) {
  try {
    return body();
  } catch (const RunTimeError& e) {
    std::fflush(stdout);
    std::cerr << e.what() << "\n";
    return e.Code();
  } catch (const std::bad_alloc&) {
    std::cerr << "Runtime error " << HeapOverflow << "\n";
    return HeapOverflow;
  }
}

void* GetMemSpan(uint32_t size, uint32_t capacity, const char* file, unsigned line) {
  HeapState& h = Heap();
  if (h.Used > h.Limit || size > h.Limit - h.Used) RunError(HeapOverflow);
  if (capacity < size) capacity = size;
  Block b{std::make_unique<uint8_t[]>(capacity == 0 ? 1 : capacity), size, capacity, h.NextSerial++,
          file ? file : "", line};
  void* p = b.Data.get();
  h.Blocks.push_back(std::move(b));
  h.Used += size;
  return p;
}

void* GetMem(uint32_t size, const char* file, unsigned line) {
  return GetMemSpan(size, size, file, line);
}

void FreeMem(void* p, uint32_t size) {
  HeapState& h = Heap();
  for (auto it = h.Blocks.begin(); it != h.Blocks.end(); ++it) {
    if (it->Data.get() == p) {
      if (it->Size != size) RunError(InvalidPointer);
      h.Used -= it->Size;
      h.Blocks.erase(it);
      return;
    }
  }
  RunError(InvalidPointer);
}

HeapMark Mark() { return HeapMark{Heap().NextSerial}; }

void Release(HeapMark mark) {
  HeapState& h = Heap();
  std::erase_if(h.Blocks, [&](const Block& b) {
    if (b.Serial < mark.Serial) return false;
    h.Used -= b.Size;
    return true;
  });
}

std::vector<HeapBlockInfo> HeapBlockList() {
  std::vector<HeapBlockInfo> list;
  for (const Block& b : Heap().Blocks)
    list.push_back({b.Serial, b.Data.get(), b.Size, b.Capacity, b.File, b.Line});
  return list;
}

std::size_t HeapUsed() { return Heap().Used; }
std::size_t HeapBlocks() { return Heap().Blocks.size(); }
std::size_t HeapLimit() { return Heap().Limit; }
void SetHeapLimit(std::size_t bytes) { Heap().Limit = bytes; }

void ResetRuntime() {
  Heap() = HeapState{};
  RandSeed() = 0;
}

}  // namespace vga
