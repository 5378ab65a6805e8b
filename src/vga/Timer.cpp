/*
 * Passes delays and time-of-day requests to the current host.
 */
#include "vga/Timer.h"

namespace vga {

void Delay(uint16_t ms) { CurrentHost().Sleep(ms); }
TimeOfDay GetTime() { return CurrentHost().Now(); }

}  // namespace vga
