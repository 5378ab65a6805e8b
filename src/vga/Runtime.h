// The language runtime the effects were written against: the random
// generator, rounding, run-time errors and the heap with its mark (declared
// in Machine.h), and what only the machine and its tests use.
#pragma once

#include <array>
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
  // An error the machine can explain: what went wrong, where "{0}" and "{1}"
  // stand for the program's lines at sites[0] and sites[1] (return addresses
  // of its calls), and the calls that led to it, innermost first.
  RunTimeError(int code, std::string detail, std::array<uintptr_t, 2> sites, std::vector<uintptr_t> stack);
  int Code() const { return code_; }
  const std::string& Detail() const { return detail_; }
  const std::array<uintptr_t, 2>& Sites() const { return sites_; }
  const std::vector<uintptr_t>& Stack() const { return stack_; }

 private:
  int code_;
  std::string detail_;
  std::array<uintptr_t, 2> sites_{};
  std::vector<uintptr_t> stack_;
};

// Run-time error code, explained (see RunTimeError), with the calls that led
// here.
[[noreturn]] void RunErrorAt(int code, std::string detail, std::array<uintptr_t, 2> sites = {});

// The program's top level: body's exit code, or, when a run-time error
// reaches it, its report ("FIRE:93: ..." when the machine can say where)
// and "Runtime error N" (see Faults.h for where reports go) and N.  Memory
// running out on the real machine is a heap overflow (203) too.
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
  const char* Name = nullptr;  // the name given at allocation ("Virt"), if any
};
std::vector<HeapBlockInfo> HeapBlockList();

// Frees every block, restores the default limit and RandSeed 0.
void ResetRuntime();

}  // namespace vga
