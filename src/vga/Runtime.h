// The language runtime the effects were written against: the random
// generator, rounding, run-time errors and the heap with its mark (declared
// in Machine.h), and what only the machine and its tests use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vga/Machine.h"

namespace vga {

// --- Run-time errors.  They unwind to the program's top level, which puts the
// screen back, writes "Runtime error N" and ends with exit code N.
class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int code);
  int Code() const { return code_; }

 private:
  int code_;
};

// The program's top level: body's exit code, or, when a run-time error
// reaches it, "Runtime error N" on standard error and N.  Memory running out
// on the real machine is a heap overflow (203) too.
int RunTopLevel(const std::function<int()>& body);

// --- The heap: its use and its limit.
std::size_t HeapUsed();
std::size_t HeapBlocks();
std::size_t HeapLimit();
void SetHeapLimit(std::size_t bytes);
constexpr std::size_t DefaultHeapLimit = 640 * 1024;

// The blocks in use, in allocation order, as they are now: where each
// starts, its size (what counts against the limit; a block addressed as a 64
// KB segment has Capacity 65536 addressable bytes) and the call that asked
// for it.  Read by the inspector at frame ends only.
struct HeapBlockInfo {
  uint64_t Order = 0;  // 1 for the first block since the program started
  const uint8_t* Data = nullptr;
  uint32_t Size = 0;
  uint32_t Capacity = 0;
  const char* File = "";
  unsigned Line = 0;
};
std::vector<HeapBlockInfo> HeapBlockList();

// Frees every block, restores the default limit and RandSeed 0.
void ResetRuntime();

}  // namespace vga
