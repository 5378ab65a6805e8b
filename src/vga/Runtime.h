// The language runtime the effects were written against: the random
// generator, rounding, run-time errors and the heap with its mark.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vga {

// --- Random numbers: a 32-bit linear congruential generator.
uint32_t& RandSeed();
// RandSeed := RandSeed * 134775813 + 1; result (RandSeed * n) div 2^32.
uint16_t Random(uint16_t n);
// RandSeed from the time of day: DX * 65536 + CX of DOS service 2Ch.
void Randomize();

// --- Run-time errors.  They unwind to the program's top level, which puts the
// screen back, writes "Runtime error N" and ends with exit code N.
class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int code);
  int Code() const { return code_; }

 private:
  int code_;
};
[[noreturn]] void RunError(int code);

constexpr int HeapOverflow = 203;
constexpr int InvalidPointer = 204;
constexpr int FloatOverflow = 205;

// --- Rounding (extended precision in, 32-bit integer out; a result outside
// 32 bits is error 205).
// To the nearest integer, halves to the even neighbour.  rint rounds in the
// current mode, which the program never changes from round-to-nearest-even.
// The whole number is then converted through a double, which holds it
// exactly: converted straight from an extended real it needs the x87
// control word switched to truncation and back, which can cost more than
// the arithmetic around it.
inline int32_t Round(long double x) {
  const long double r = std::rintl(x);
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) RunError(FloatOverflow);
  return static_cast<int32_t>(static_cast<double>(r));
}
// Toward zero.
inline int32_t Trunc(long double x) {
  const long double r = std::truncl(x);
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) RunError(FloatOverflow);
  return static_cast<int32_t>(static_cast<double>(r));
}

// --- The heap.
//
// Blocks come zero-filled (so a frame never depends on leftover memory) and
// count against a limit that stands for the conventional memory left to the
// program; a request beyond it is run-time error 203.  A mark remembers the
// heap position; releasing to a mark frees every block allocated since.
struct HeapMark {
  uint64_t Serial = 0;
};

void* GetMem(uint32_t size);
// capacity >= size bytes are addressable (a 64 KB segment for a block that is
// addressed by 16-bit offsets); only size counts against the limit.
void* GetMemSpan(uint32_t size, uint32_t capacity);
void FreeMem(void* p, uint32_t size);
HeapMark Mark();
void Release(HeapMark mark);

std::size_t HeapUsed();
std::size_t HeapBlocks();
std::size_t HeapLimit();
void SetHeapLimit(std::size_t bytes);
constexpr std::size_t DefaultHeapLimit = 640 * 1024;

// Frees every block, restores the default limit and RandSeed 0.
void ResetRuntime();

}  // namespace vga
