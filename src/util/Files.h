// Replacing a file whole: the data goes to a temporary file in the target's
// directory, which is then renamed over the target, so a failed write never
// leaves a truncated file where a good one stood.
#pragma once

#include <string>
#include <string_view>

namespace util {

// On failure returns false with "cannot write PATH: REASON" in error and the
// system's errno in osError; no file is left behind.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error,
                         int* osError = nullptr);

}  // namespace util
