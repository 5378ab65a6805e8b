// Fuzz target: the terminal's key decoding.  Every 5 bytes are one key as
// ncurses delivers it (a 32-bit code and the function and Alt flags); each
// becomes a BIOS keystroke or nothing, never a zero keystroke.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/terminal/TerminalKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + 5 <= size; i += 5) {
    int32_t key = 0;
    std::memcpy(&key, data + i, 4);
    const bool function = data[i + 4] & 1, alt = data[i + 4] & 2;
    const auto code = host::TerminalKeyCode(key, function, alt);
    if (code && *code == 0) std::abort();
  }
  return 0;
}
