/*
 * Turns an effect's source into a shared library by running the compiler as a background process,
 * one at a time. Start copies the source through PrepareSource and launches the compiler, or
 * leaves the build waiting while the header precompile holds the single job slot. The caller then
 * calls Poll, which drains the compiler's pipe and, at its end, reaps the process and either
 * launches the waiting build or fills in the result. The job, the copies and the unfinished
 * library's path are shared state, which Stop and Cancel clear in that order: process first, files
 * after. CompilerFrom's reading of CXX serves both this and the command-line PrepareMain.
 */
#include "live/LiveBuild.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

extern char** environ;

namespace live {
namespace {

// Symbolic links are followed, so a link to a regular file counts; a folder of that name does not.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Also false when the folder cannot be examined, for instance because it does not exist, so a
// candidate place needs no separate check.
bool RunsCode(const std::string& folder) {
  struct statvfs vfs {};
  return ::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_NOEXEC) == 0;
}

bool WriteWhole(const std::string& path, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(path, std::ios::binary | mode);
  out << bytes;
  // Closed before the state is tested: the bytes may still sit in the stream's buffer, and a full
  // disk would show only when they are flushed.
  out.close();
  return static_cast<bool>(out);
}

// The demo base's headers, gathered in one header to precompile; the
// sources' own includes of them are then no-ops behind their guards.
constexpr const char* PrecompiledHeader =
    "#include <algorithm>\n#include <array>\n#include <cmath>\n#include <cstdint>\n"
    "#include <cstdlib>\n#include <cstring>\n#include \"DEMOVGA.h\"\n#include \"Pipeline.h\"\n";

// -g1: the line tables a fault report names the learner's line from (in
// DWARF 4: in 5 some lines name the copy the compiler was given, not the
// learner's file of its #line).
const std::vector<std::string> CommonFlags = {"-std=c++20", "-O1", "-gdwarf-4", "-g1", "-fPIC"};

}  // namespace

std::optional<std::string> DemoHeaders() {
  char exe[PATH_MAX];
  // readlink writes no terminating NUL, so the path is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::nullopt;
  const std::string dir = FolderOf(std::string(exe, static_cast<std::size_t>(n)));
  for (const std::string& candidate : {dir + "/include/vzt", dir + "/../include/vzt"})
    if (Exists(candidate + "/DEMOVGA.h")) return candidate;
  return std::nullopt;
}

// Quoted and unquoted pieces that touch join into one word: g++ -DX='a b' gives the two words g++
// and -DX=a b. inWord is kept apart from word being empty, so that '' still yields an empty word
// while a run of blanks yields none.
bool ShellWords(const std::string& text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool inWord = false;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      if (end == std::string::npos) break;
      word.append(text, i + 1, end - i - 1);
      inWord = true;
      i = end + 1;
    } else if (c == '"') {
      std::size_t k = i + 1;
      while (k < n && text[k] != '"') {
        // Inside double quotes a backslash keeps its meaning only before
        // these; elsewhere it is itself.
        if (text[k] == '\\' && k + 1 < n && std::strchr("$`\"\\\n", text[k + 1])) {
          // A backslash before a line end joins the lines: both characters vanish. The same holds
          // outside quotes below, where it does not begin a word either.
          if (text[k + 1] != '\n') word += text[k + 1];
          k += 2;
        } else {
          word += text[k++];
        }
      }
      if (k >= n) break;
      inWord = true;
      i = k + 1;
    } else if (c == '\\') {
      if (i + 1 >= n) break;
      if (text[i + 1] != '\n') {
        word += text[i + 1];
        inWord = true;
      }
      i += 2;
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  // The loop's breaks leave i on the quote or backslash that was never completed, while a full
  // read ends with i equal to n; this one test therefore catches all three cases.
  if (i < n) {
    error = "an open quote, or a \\ with nothing after it";
    words.clear();
    return false;
  }
  if (inWord) words.push_back(word);
  return true;
}

CompilerCommand CompilerFrom(const char* cxx) {
  CompilerCommand c;
  // With CXX unset the test stops at once and no note is made, as g++ is then the plain default. A
  // failed split leaves Words empty too, which is why Error is looked at before Words below.
  if (cxx && ShellWords(cxx, c.Words, c.Error) && c.Words.empty()) c.Note = "CXX is blank: building with g++";
  if (!c.Error.empty()) {
    c.Error = "CXX (" + std::string(cxx) + ") cannot be read as a command: " + c.Error;
  } else if (c.Words.empty()) {
    c.Words = {"g++"};
  } else if (c.Words[0].starts_with("-")) {
    // Run, it would be whatever program on PATH bears the option's name.
    c.Error = "CXX (" + std::string(cxx) +
              ") begins with an option, not a compiler: name the compiler first, as CXX=\"g++ " + c.Words[0] + "\"";
    c.Words.clear();
  }
  return c;
}

int PrepareMain(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vzt --prepare-source SOURCE FOLDER\n";
    return 2;
  }
  const CompilerCommand compiler = CompilerFrom(std::getenv("CXX"));
  if (!compiler.Error.empty()) {
    std::cerr << compiler.Error << "\n";
    return 2;
  }
  PreparedSource p;
  std::string error;
  const Prepared r = PrepareSource(argv[0], std::string(argv[1]) + "/prepared", p, error);
  if (r != Prepared::Ready) {
    std::cerr << error << "\n";
    return r == Prepared::BadSource ? 2 : 1;
  }
  if (!compiler.Note.empty()) std::cerr << compiler.Note << "\n";
  std::cout << p.Unit << '\0';
  for (const std::string& f : p.Files) std::cout << f << '\0';
  std::cout << '\0';
  for (const std::string& w : compiler.Words) std::cout << w << '\0';
  std::cout << std::flush;
  // Tested after the flush, so a reader that closed the pipe or a full disk gives exit 1 and not a
  // seemingly complete list.
  return std::cout ? 0 : 1;
}

Builder::Builder(const std::string& work, std::string headers)
    : work_(std::filesystem::absolute(work).string()), headers_(std::move(headers)), libraries_(work_) {
  compiler_ = CompilerFrom(std::getenv("CXX"));
  if (!compiler_.Note.empty()) notes_ = "vzt: " + compiler_.Note + "\n";
  if (RunsCode(work_)) return;
  // A TMPDIR on a noexec mount: a library built there cannot be loaded, so
  // the libraries go to a folder of this user's that can run code.
  std::vector<std::string> places;
  // Only absolute paths are taken from the environment; a relative one would depend on the folder
  // the program was started in.
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/') places.emplace_back(run);
  if (const char* home = std::getenv("HOME"); home && *home == '/') places.push_back(std::string(home) + "/.cache");
  places.insert(places.end(), {"/dev/shm", "/var/tmp"});
  for (const std::string& place : places) {
    // mkdtemp replaces the X's in place, so pattern holds the real folder name once the test
    // passes. It runs last, so no folder is made in a place already ruled out.
    std::string pattern = place + "/vzt-live-XXXXXX";
    if (!RunsCode(place) || ::access(place.c_str(), W_OK) != 0 || !::mkdtemp(pattern.data())) continue;
    // ownLibraries_ is set only for a folder made here, and it is what the destructor removes; the
    // work folder stays the caller's to remove.
    libraries_ = ownLibraries_ = pattern;
    notes_ += "vzt: " + work_ + " is on a mount that runs no code (noexec): the built code is loaded from " + pattern +
              " instead\n";
    return;
  }
  // Kept until a build is asked for: Start then fails with this text before it runs any compiler.
  libraryProblem_ = "the build folder " + work_ +
                    " is on a mount that runs no code (noexec), so the built code could not be loaded: "
                    "set TMPDIR to a folder of a mount that allows it (TMPDIR=$HOME/.cache)";
}

// The compilers are stopped before the folder is removed, or one could still be writing a library
// into it.
Builder::~Builder() {
  Cancel();
  std::error_code ignored;
  if (!ownLibraries_.empty()) std::filesystem::remove_all(ownLibraries_, ignored);
}

// Fills job_ only on success and overwrites what is there, so no job may be running when it is
// called. serial_ is shared with Start's names: a precompile first takes tmp1, the next build is
// build2, and its compiler gets tmp3.
bool Builder::Spawn(const std::vector<std::string>& argv, bool headers, std::string& error) {
  Job job;
  job.Headers = headers;
  job.Temp = work_ + "/tmp" + std::to_string(++serial_);
  if (::mkdir(job.Temp.c_str(), 0700) != 0) {
    error = "cannot make " + job.Temp + ": " + std::strerror(errno);
    return false;
  }
  // The compiler's temporaries (its assembly, objects, response files) go
  // to the build's own folder, which goes with the build, however it ends.
  std::vector<std::string> env;
  // The inherited TMPDIR is dropped, not just followed by a second one, since which of two entries
  // a program sees is not settled.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
  env.push_back("TMPDIR=" + job.Temp);
  std::vector<char*> envp;
  // These pointers borrow the strings' own storage, so env must be complete, TMPDIR included,
  // before they are taken.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int fds[2];
  // Close-on-exec keeps both ends out of other programs started from here. A stray copy of the
  // write end would hold off the end of file that Poll takes as the compiler's end.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    std::filesystem::remove_all(job.Temp);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output and errors share one pipe, so the log keeps them in the order they were written. The
  // duplicates on 1 and 2 do not inherit close-on-exec.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so that stopping a build stops the compiler's
  // children (cc1plus, the assembler, the linker) too.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // The error number is the return value, not errno, so the message below is made from e.
  const int e = posix_spawnp(&job.Pid, args[0], &actions, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[1]);
  if (e != 0) {
    ::close(fds[0]);
    std::error_code ignored;
    std::filesystem::remove_all(job.Temp, ignored);
    error = std::strerror(e);
    return false;
  }
  // Made nonblocking so that Poll's read returns at once when the pipe is empty.
  job.Out = fds[0];
  ::fcntl(job.Out, F_SETFL, O_NONBLOCK);
  job_ = std::move(job);
  return true;
}

// Needs a job whose Pid is above 0, as its callers check: the Pid is negated to name a process
// group, and the empty job's -1 would turn into process 1. It blocks until the compiler has
// exited, so it is called after a kill or once the output has closed.
int Builder::Reap() {
  // The compiler has ended (or was killed); whatever of its group is left
  // goes with it while its pid still holds the group's number.
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(job_.Pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  ::kill(-job_.Pid, SIGKILL);
  int status = 0;
  while (::waitpid(job_.Pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Its children, where this process reaps orphans, are this process's now.
  while (::waitpid(-job_.Pid, nullptr, 0) > 0 || errno == EINTR) {
  }
  if (job_.Out >= 0) ::close(job_.Out);
  std::error_code ignored;
  std::filesystem::remove_all(job_.Temp, ignored);
  // An empty job makes Running false and clears Headers, so the next Start launches directly.
  job_ = Job{};
  return status;
}

void Builder::PrepareHeaders() {
  if (job_.Pid > 0 || !compiler_.Error.empty()) return;
  const std::string header = work_ + "/pch/live.h";
  ::mkdir((work_ + "/pch").c_str(), 0700);
  if (!WriteWhole(header, PrecompiledHeader)) return;
  std::vector<std::string> argv = compiler_.Words;
  // The same flags as a build's: g++ uses a precompiled header only when the options it was made
  // with match, and otherwise reads the plain live.h beside it.
  argv.insert(argv.end(), CommonFlags.begin(), CommonFlags.end());
  argv.insert(argv.end(), {"-I" + headers_, "-x", "c++-header", header, "-o", header + ".gch"});
  std::string ignored;
  Spawn(argv, true, ignored);
}

// Reads sourceName_ and pch_, so Start must have set the first. The compiler is given copies in
// the work folder; -iquote lets their quoted includes still find files beside the learner's
// source.
std::vector<std::string> Builder::Command(const std::vector<std::string>& sources, const std::string& lib) const {
  std::vector<std::string> argv = compiler_.Words;
  argv.insert(argv.end(), CommonFlags.begin(), CommonFlags.end());
  // -Bsymbolic: a DEMOVGA built in answers its own calls, not the program's.
  argv.insert(argv.end(), {"-shared", "-Wl,-Bsymbolic", "-iquote", FolderOf(sourceName_)});
  if (pch_) argv.insert(argv.end(), {"-I" + work_ + "/pch", "-include", "live.h"});
  argv.push_back("-I" + headers_);
  argv.insert(argv.end(), sources.begin(), sources.end());
  argv.insert(argv.end(), {"-o", lib});
  return argv;
}

bool Builder::Start(const std::string& source, BuildResult& result) {
  Stop();
  result = BuildResult{};
  // Notes are handed out with one result and then cleared, so a message such as the noexec one is
  // not repeated at each save.
  const auto fail = [&](std::string error) {
    result.Error = std::move(error);
    result.Log = notes_;
    notes_.clear();
    result.Texts = {result.Error};
    result.Shown = WrapLines(result.Texts);
    return false;
  };
  if (!compiler_.Error.empty()) return fail(compiler_.Error);
  if (!libraryProblem_.empty()) return fail(libraryProblem_);
  sourceName_ = source;
  const std::string stem = work_ + "/build" + std::to_string(++serial_);
  PreparedSource prepared;
  std::string error;
  if (PrepareSource(source, stem, prepared, error) != Prepared::Ready) return fail(error);
  // Recorded before anything else can fail, so that RemoveCopies finds them from here on.
  copies_ = prepared.Files;
  // The start-up step reachable under one C name, in the source's own unit
  // (it may be static there).
  if (!WriteWhole(copies_[0], "\nextern \"C\" void VztLiveUnit() { " + prepared.Unit + "(); }\n", std::ios::app)) {
    RemoveCopies();
    return fail("cannot write " + copies_[0] + ": " + std::strerror(errno));
  }
  // Fixed now, while serial_ still has this build's number; Spawn raises it again for the
  // temporary folder.
  library_ = libraries_ + "/build" + std::to_string(serial_) + ".so";
  if (job_.Headers) {
    // The precompile is left to finish and Poll launches this build afterwards. True here means
    // accepted, not yet compiling.
    waiting_ = true;
    return true;
  }
  if (!Launch(result)) return fail(result.Error);
  return true;
}

bool Builder::Launch(BuildResult& result) {
  std::string error;
  if (Spawn(Command(copies_, library_), false, error)) return true;
  RemoveCopies();
  result = BuildResult{};
  result.Error = "cannot run the compiler (" + compiler_.Words[0] + "): " + error;
  result.Texts = {result.Error};
  result.Shown = WrapLines(result.Texts);
  return false;
}

bool Builder::Poll(BuildResult& result) {
  if (job_.Pid <= 0) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(job_.Out, buffer, sizeof buffer);
    if (n > 0) {
      job_.Log.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;  // nothing more yet
    break;                    // the compiler closed its output: it ends
  }
  const bool headers = job_.Headers;
  // Taken before Reap, which resets job_ and its log with it.
  std::string log = LogAsUtf8(job_.Log);
  const int status = Reap();
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (headers) {
    // After a failed precompile the builds go on without the -include of live.h.
    pch_ = ok;
    if (!waiting_) return false;
    waiting_ = false;
    // A launch that worked means there is no result yet, hence false; one that failed has filled
    // result and ends the build, hence true.
    return !Launch(result);
  }
  RemoveCopies();
  result = BuildResult{};
  result.Log = notes_ + log;
  notes_.clear();
  result.Ok = ok;
  if (ok) {
    result.Library = library_;
    // Forgotten here so that the next Stop does not delete the library just handed to the caller.
    library_.clear();
    return true;
  }
  ::unlink(library_.c_str());
  result.Error = PlainQuotes(FirstError(log));
  result.Texts = ErrorTexts(log, work_, headers_);
  result.Shown = WrapLines(result.Texts);
  // The build folder's path would mean nothing to the learner, so the first wrapped line stands in
  // for a message that names it.
  if (result.Error.find(work_) != std::string::npos && !result.Shown.empty()) result.Error = result.Shown[0];
  // Covers a compiler that ends without a word: the text closes with the signal's name if it was
  // killed, or with, say, exit 1.
  if (result.Error.empty()) {
    result.Error = NameOf(sourceName_) + ": the compiler (" + compiler_.Words[0] + ") failed and said nothing (" +
                   (WIFSIGNALED(status) ? std::string(::strsignal(WTERMSIG(status)))
                                        : "exit " + std::to_string(WEXITSTATUS(status))) +
                   ")";
    result.Texts = {result.Error};
    result.Shown = WrapLines(result.Texts);
  }
  return true;
}

// Spares the precompile but drops a build waiting for it. Two saves during the precompile thus
// lead to one build, of the later source, since the first one's copies are removed here. The kill
// comes before the unlink, or the linker could write the library again.
void Builder::Stop() {
  waiting_ = false;
  if (job_.Pid > 0 && !job_.Headers) {
    ::kill(-job_.Pid, SIGKILL);
    Reap();
  }
  if (!library_.empty()) ::unlink(library_.c_str());
  library_.clear();
  RemoveCopies();
}

void Builder::Cancel() {
  Stop();
  // After Stop only the precompile can still be running.
  if (job_.Pid > 0) {
    ::kill(-job_.Pid, SIGKILL);
    Reap();
  }
}

void Builder::RemoveCopies() {
  for (const std::string& copy : copies_) ::unlink(copy.c_str());
  copies_.clear();
}

}  // namespace live
