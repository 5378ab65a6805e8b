// Writing output files whole or not at all.
//
// A regular file (or a missing one, or a symbolic link, which is replaced
// and not followed) is written to a temporary file in its directory and
// renamed over the target, so a failed write never leaves a truncated file
// where a good one stood; a file that is replaced keeps its mode (and, where
// the system lets us, its owner), and one without write permission is not
// replaced, also for root.  A character device, a FIFO or a socket (also
// behind a link: /dev/stdout) is written directly.  A directory is no file
// name.  Several outputs go together: all are prepared first, then put in
// place, so when one fails none is left.  No temporary file outlives a
// signal: they are made and renamed with the ending signals held back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace util {

struct TOutputFile {
  std::string Path;       // for messages; the file unless Fd is set
  std::string_view Data;
  int Fd = -1;            // an open descriptor to write to instead (standard output)
  // The bytes are already in this file (open for reading, its data from
  // offset 0) instead of Data: one from OpenUnnamedBeside(Path) takes
  // Path's place with no copy, any other is copied in pieces, so an output
  // written as it went (a long GIF) is never held in memory.
  int Filled = -1;
};

// An unnamed file on the file system of path's directory, open for reading
// and writing, which vanishes if the process ends before WriteFiles puts it
// in place (O_TMPFILE); -1 with errno set where there can be none (the
// directory cannot be written, the file system has no such files).
int OpenUnnamedBeside(const std::string& path);

// On failure returns false with "cannot write PATH: REASON" in error and the
// system's errno in osError (EISDIR for a directory, EACCES for a file
// without write permission); no file is left behind.
bool WriteFiles(const std::vector<TOutputFile>& outputs, std::string& error, int* osError = nullptr);
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error,
                         int* osError = nullptr);

}  // namespace util
