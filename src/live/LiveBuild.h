// Building a learner's effect source into a library the live mode loads.
//
// The source is prepared by the rule vzt-cc keeps too (Prepare.h); the
// compiler runs as a process of its own that the session polls, never waits
// on, so keys and quit signals are answered during every build, the headers'
// precompile included.  The demo base's headers are precompiled once per
// session, which makes a rebuild a fraction of a second.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "live/CompilerOutput.h"
#include "live/Prepare.h"

namespace live {

// The headers an effect builds against: beside the program in the build
// tree, or in the installed include folder (nothing: not found).
std::optional<std::string> DemoHeaders();

// Splits text into words as a POSIX shell does (blanks, '...', "...", \),
// expanding and running nothing.  False with error on an open quote.
bool ShellWords(const std::string& text, std::vector<std::string>& words, std::string& error);

// The compiler's command from CXX (nullptr: unset): its words, or g++ when
// it is unset or blank (then with a note saying so).  Error when it cannot
// be used: an open quote, or a first word that is an option rather than a
// program (which would run whatever program bears the option's name).
struct CompilerCommand {
  std::vector<std::string> Words;
  std::string Note, Error;
};
CompilerCommand CompilerFrom(const char* cxx);

// `vzt --prepare-source SOURCE FOLDER`, vzt-cc's half of the rules above:
// PrepareSource into FOLDER, and the compiler from CXX.  Writes the unit's
// name, each copy's path, an empty word, then the compiler's words to
// standard output, each ended by a NUL; a note (a blank CXX) to standard
// error.  Exit 2 for a source or a CXX that cannot be used, 1 when a copy
// cannot be written.
int PrepareMain(int argc, char** argv);

struct BuildResult {
  bool Ok = false;
  std::string Library;  // the built library, when Ok
  std::string Log;      // all the compiler said (and the build's notes)
  std::string Error;    // the first error, or why the build could not start
  // When it failed: the first error and its notes, one text each (wrap them
  // to an overlay's width with WrapLines), and wrapped to 78 columns.
  std::vector<std::string> Texts, Shown;
};

class Builder {
 public:
  // Builds into work (a folder of the caller's, removed by it); the
  // compiler's own temporaries go there too.
  Builder(const std::string& work, std::string headers);
  ~Builder();
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Starts precompiling the demo base's headers (once; a failure only costs
  // speed).  A build started meanwhile runs when it ends.
  void PrepareHeaders();
  // Starts building source into a new library; a build that still runs is
  // stopped first.  False with result's Error when it cannot start.
  bool Start(const std::string& source, BuildResult& result);
  // A build (or the precompile before it) runs.
  bool Running() const { return job_.Pid > 0 || waiting_; }
  // The running compiler's output, to poll for (-1 while none runs).
  int Fd() const { return job_.Out; }
  // Takes what the compiler wrote; true when the build ended, with result.
  bool Poll(BuildResult& result);
  // Stops every compiler that runs, the precompile too.
  void Cancel();

 private:
  struct Job {
    pid_t Pid = -1;
    int Out = -1;
    bool Headers = false;  // the precompile, not a build
    std::string Log, Temp;
  };
  bool Spawn(const std::vector<std::string>& argv, bool headers, std::string& error);
  void Stop();
  int Reap();
  bool Launch(BuildResult& result);
  void RemoveCopies();
  std::vector<std::string> Command(const std::vector<std::string>& sources, const std::string& lib) const;

  std::string work_, headers_, libraries_, ownLibraries_;
  std::string notes_, libraryProblem_;
  CompilerCommand compiler_;
  bool pch_ = false;
  bool waiting_ = false;  // a build waits for the precompile
  int serial_ = 0;
  Job job_;
  std::string library_, sourceName_;
  std::vector<std::string> copies_;  // the UTF-8 copies the compiler reads
};

}  // namespace live
