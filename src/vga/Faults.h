// The runtime's answer to a fault in the program's code, as the runtimes of
// the time answered the processor's exceptions with a run-time error and its
// address, only with the program's own file and line:
//
//   SINFLAG:42: write at byte 65,735 of Virt, which has 65,536 bytes (in RunSinFlag)
//   FIRE:93: division by zero (in RunFire)
//
// A segmentation fault (a write past a block of the heap, into a freed one,
// through a null pointer), a bus error, an illegal instruction, a division by
// zero and an abort are each reported once, then end the program as that
// signal does.  A run-time error the machine can explain (a FreeMem of the
// wrong size) is reported the same way by RunTopLevel.
//
// The line comes from the program's debug information (a learner's build
// has -g1), read by binutils' addr2line, which a signal handler can start
// (clone and execve) where a library that allocates could not run: the
// fault may have come from inside the C library's allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vga/Runtime.h"

namespace vga {

// Where reports go: standard error, or a function of the program's (the live
// child hands them to its parent).  It is called from a signal handler: it
// may only copy and write.
using ReportSink = void (*)(const char* text, std::size_t length);

// Installs the handlers (at start-up, before any host, whose own handlers
// hand the signal on to these once the screen is back).
void InstallFaultReports(ReportSink sink = nullptr);

// To the sink, or to standard error.
void SendReport(const std::string& text);

// The calls that led to the caller, innermost first: the addresses to look
// up (a return address less one).
std::vector<uintptr_t> CallStack();

// A run-time error's report: its place and what went wrong, when the
// machine knows them, and "Runtime error N".
std::string RunTimeErrorReport(const RunTimeError& e);

}  // namespace vga
