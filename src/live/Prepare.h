// The one rule that makes a saved effect source ready for a C++ compiler,
// shared by live editing and vzt-cc (which runs `vzt --prepare-source`,
// LiveBuild.h):
// the entry's start-up step, the code page, the #line that keeps the
// learner's file and lines in every message, and a DEMOVGA saved beside the
// source built in with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace live {

// A path's folder ("." for a bare name) and its last name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The largest source read: far beyond any effect, and small enough that a
// link to /dev/zero or a huge file costs nothing.
constexpr std::size_t SourceLimit = 4u << 20;

// Reads a source: only a regular file, never blocking (a FIFO is refused,
// not waited on), up to SourceLimit.  False with error ("PATH: why").
bool ReadSource(const std::string& path, std::string& bytes, std::string& error);

// The entry's start-up step, `void UnitNAME() {`: NAME.
std::optional<std::string> UnitName(const std::string& source);

// The source's text as UTF-8: kept when it is valid UTF-8 with letters beyond
// ASCII, else read as code page 866.
std::string SourceAsUtf8(const std::string& bytes);

// One line, "NAME:LINE: what happened; what to do", when an editor mangled
// the source's letters: replaced them by U+FFFD, or mixed UTF-8 letters into
// a code page 866 text.  Nothing when the text is one or the other.
std::optional<std::string> MangledLetters(const std::string& name, const std::string& bytes);

// A path as the text of a #line directive's string: quotes, backslashes and
// control bytes (a newline in a folder's name) escaped.
std::string LineName(const std::string& path);

struct PreparedSource {
  std::string Unit;                // the start-up step's name
  std::vector<std::string> Files;  // the UTF-8 copies to compile: the source, then DEMOVGA
};

// Reads source (and a DEMOVGA beside it, unless source is DEMOVGA) and
// writes their copies as stem + "-source.cpp" and stem + "-demovga.cpp".
// Anything but Ready comes with one line in error.
enum class Prepared { Ready, BadSource, CannotWrite };
Prepared PrepareSource(const std::string& source, const std::string& stem, PreparedSource& out, std::string& error);

}  // namespace live
