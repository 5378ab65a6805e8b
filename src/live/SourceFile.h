// Reading a learner's source (and a DEMOVGA beside it) safely: only a
// regular file, opened without blocking, and only up to a size a source can
// have, so that a FIFO, a device or a huge file swapped in for it gets a
// message at once instead of a freeze or a memory that grows without end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace live {

// The most a source may hold; the message says so.
constexpr std::size_t SourceLimit = 4 * 1024 * 1024;

// Reads path whole into bytes; false with why ("FILE: ...") when it is not a
// regular file, cannot be read, or is larger than SourceLimit.
bool ReadSourceFile(const std::string& path, std::string& bytes, std::string& why);

// Why path cannot be a live source before anything starts (nothing: it can),
// without opening anything that could block.
std::optional<std::string> SourceProblem(const std::string& path);

}  // namespace live
