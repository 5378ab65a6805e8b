/*
 * Builds the one PC on first use and resets it part by part.
 */
#include "vga/Pc.h"

#include "vga/Runtime.h"

namespace vga {

Pc& ThePc() {
  static Pc pc;
  return pc;
}

void ResetPc() {
  ResetRuntime();
  ResetAdapter();
  ResetKeyboard();
}

}  // namespace vga
