// Delay and the DOS time of day.
#pragma once

#include <cstdint>

#include "vga/Host.h"

namespace vga {

// About ms milliseconds pass (the host sleeps, or advances a virtual clock).
void Delay(uint16_t ms);
// DOS service 2Ch.
TimeOfDay GetTime();

}  // namespace vga
