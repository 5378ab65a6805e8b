// Building a learner's effect source into a library the live mode loads.
//
// The source is code page 866 as F2 saves it, or UTF-8 as an editor may save
// it; the compiler is handed a UTF-8 copy behind a #line, so its messages
// name the learner's file and lines.  A DEMOVGA beside the source is built
// in, as vzt-cc builds it.  The demo base's headers are precompiled once per
// session, which makes a rebuild a fraction of a second.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace live {

// A path's folder ("." for a bare name) and its last name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The entry's start-up step, `void UnitNAME() {`, as vzt-cc finds it.
std::optional<std::string> UnitName(const std::string& source);

// The source's text as UTF-8: kept when it is valid UTF-8 with letters beyond
// ASCII, else read as code page 866.
std::string SourceAsUtf8(const std::string& bytes);

// The first error the compiler reported, "FILE:LINE: message" (empty: none).
std::string FirstError(const std::string& log);

// The headers an effect builds against: beside the program in the build
// tree, or in the installed include folder (nothing: not found).
std::optional<std::string> DemoHeaders();

struct BuildResult {
  bool Ok = false;
  std::string Library;  // the built library, when Ok
  std::string Log;      // all the compiler said
  std::string Error;    // the first error, or why the build could not start
};

class Builder {
 public:
  // Builds into work (a folder of the caller's, emptied by it).
  Builder(std::string work, std::string headers);
  ~Builder();
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Precompiles the demo base's headers (once; a failure only costs speed).
  void PrepareHeaders();
  // Starts building source into a new library; a build that still runs is
  // stopped first.  False with result's Error when it cannot start.
  bool Start(const std::string& source, BuildResult& result);
  bool Running() const { return pid_ > 0; }
  // The compiler's output, to poll for (-1 while no build runs).
  int Fd() const { return out_; }
  // Takes what the compiler wrote; true when the build ended, with result.
  bool Poll(BuildResult& result);
  // Stops a running build.
  void Cancel();

 private:
  void RemoveCopies();
  std::vector<std::string> Command(const std::vector<std::string>& sources, const std::string& lib) const;

  std::string work_, headers_;
  bool pch_ = false;
  int serial_ = 0;
  pid_t pid_ = -1;
  int out_ = -1;
  std::string log_, library_, sourceName_;
  std::vector<std::string> copies_;  // the UTF-8 copies the compiler reads
};

}  // namespace live
