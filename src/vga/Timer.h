// Delay and the DOS time of day.
#pragma once

#include <cstdint>

#include "vga/Host.h"
#include "vga/Machine.h"

namespace vga {

// Delay (Machine.h): the host sleeps, or advances a virtual clock.
// DOS service 2Ch.
TimeOfDay GetTime();

}  // namespace vga
