// Writing output files whole or not at all.
//
// A regular file (or a missing one, or a symbolic link, which is replaced
// and not followed) is written to a temporary file in its directory and
// renamed over the target, so a failed write never leaves a truncated file
// where a good one stood; a file that is replaced keeps its mode (and, where
// the system lets us, its owner), and one without write permission is not
// replaced, also for root.  A writable file in a directory we may not write
// is written in place, as editors do: the one case where a failure can
// leave it cut short.  A character device, a FIFO or a socket (also behind
// a link) is written directly, and a name of one of the process's open
// descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or a link to one)
// is written through that descriptor, whatever it leads to.  A directory is
// no file name.
//
// Several outputs go together: they must be distinct files; all are
// prepared first, then put in place, and when one cannot be, those already
// renamed are put back as they were, so a failure leaves every old file
// whole.  No temporary file outlives a signal: they are made and renamed
// with the ending signals held back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace util {

struct TOutputFile {
  std::string Path;  // for messages; the file unless Fd is set
  std::string_view Data;
  int Fd = -1;  // an open descriptor to write to instead (standard output)
  // The bytes are already in this file (open for reading, its data from
  // offset 0) instead of Data: one from OpenUnnamedBeside(Path) takes
  // Path's place with no copy, any other is copied in pieces, so an output
  // written as it went (a long GIF) is never held in memory.
  int Filled = -1;
};

// The open descriptor of this process that path names (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N, or a chain of links that leads
// to one of them); -1 when it names none.
int NamedDescriptor(const std::string& path);

// Whether no two outputs are one file: the same descriptor, the same name,
// or one file by device and inode.  False with "A and B are the same file"
// in error.
bool DistinctOutputs(const std::vector<TOutputFile>& outputs, std::string& error);

// An unnamed file on the file system of path's directory, open for reading
// and writing, which vanishes if the process ends before WriteFiles puts it
// in place (O_TMPFILE); -1 with errno set where there can be none (the
// directory cannot be written, the file system has no such files).
int OpenUnnamedBeside(const std::string& path);

// On failure returns false with "cannot write PATH: REASON" in error and the
// system's errno in osError (EISDIR for a directory, EACCES for a file
// without write permission, EINVAL for two outputs that are one file); no
// file is left behind and every old file is as it was.
bool WriteFiles(const std::vector<TOutputFile>& outputs, std::string& error, int* osError = nullptr);
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error, int* osError = nullptr);

// The mode of a new file: 0666 less the process's umask.
unsigned NewFileMode();

// A new empty file in dir, private to us, named after target (a dot, the
// name, a random ending; shorter when that would be too long a name), open
// for writing.  Returns its descriptor and sets path, or -1 with errno set.
int CreateTemporary(const std::string& dir, const std::string& target, std::string& path);

// Gives the file at temp (in dir) the first free name of stem + ext,
// stem-2 + ext, ... stem-999 + ext, never replacing a file that is there.
// Returns true with name set (without dir); false with osError set, temp
// left where it is.
bool RenameToFreeName(const std::string& temp, const std::string& dir, const std::string& stem, const std::string& ext,
                      std::string& name, int& osError);

}  // namespace util
