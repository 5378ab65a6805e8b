/*
 * Draws random numbers from a seed kept in the PC, so resetting it restarts the same sequence.
 * Run-time errors are thrown as exceptions and unwind to RunTopLevel, which turns them into a
 * report and an exit code. Exceptions of other kinds pass through it, bad_alloc excepted.
 */
#include "vga/Runtime.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "vga/Faults.h"
#include "vga/Heap.h"
#include "vga/Pc.h"
#include "vga/Timer.h"

namespace vga {
namespace {}  // namespace

uint32_t& RandSeed() { return ThePc().RandSeed; }

// The seed steps modulo 2^32, and the top half of seed * n scales it to 0..n-1. With n = 0 the
// result is 0, yet the seed still advances.
uint16_t Random(uint16_t n) {
  uint32_t& seed = RandSeed();
  seed = seed * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(seed) * n) >> 32);
}

void Randomize() {
  const TimeOfDay t = GetTime();
  const uint32_t cx = static_cast<uint32_t>(t.Hour) << 8 | t.Minute;
  const uint32_t dx = static_cast<uint32_t>(t.Second) << 8 | t.Hundredths;
  // At 12:34:56.78, cx is 0C22h and dx 384Eh, so the seed becomes 384E0C22h.
  RandSeed() = dx << 16 | cx;
}

RunTimeError::RunTimeError(int code) : std::runtime_error("Runtime error " + std::to_string(code)), code_(code) {}

RunTimeError::RunTimeError(int code, std::string detail, std::array<uintptr_t, 2> sites, std::vector<uintptr_t> stack)
    : RunTimeError(code) {
  detail_ = std::move(detail);
  sites_ = sites;
  stack_ = std::move(stack);
}

void RunError(int code) { throw RunTimeError(code); }

void RunErrorAt(int code, std::string detail, std::array<uintptr_t, 2> sites) {
  throw RunTimeError(code, std::move(detail), sites, CallStack());
}

int RunTopLevel(const std::function<int()>& body) {
  try {
    return body();
  } catch (const RunTimeError& e) {
    // Flushed first, so buffered output comes out before the report.
    std::fflush(stdout);
    SendReport(RunTimeErrorReport(e));
    return e.Code();
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    SendReport("Runtime error " + std::to_string(HeapOverflow) + "\n");
    return HeapOverflow;
  }
}

void ResetRuntime() {
  ResetHeap();
  RandSeed() = 0;
}

}  // namespace vga
