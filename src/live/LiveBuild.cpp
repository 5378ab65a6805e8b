#include "live/LiveBuild.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "vga/Cp866.h"

extern char** environ;

namespace live {
namespace {

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return !in.bad();
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

bool ValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (more < 0 || (more == 1 && c < 0xC2)) return false;
    if (more > 0 && i + static_cast<std::size_t>(more) >= s.size()) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// A name for the #line directive: backslashes and quotes escaped.
std::string LineName(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The compiler: CXX as the environment names it (its words), else g++.
std::vector<std::string> Compiler() {
  const char* cxx = std::getenv("CXX");
  std::vector<std::string> words;
  std::istringstream in(cxx && *cxx ? cxx : "g++");
  for (std::string w; in >> w;) words.push_back(w);
  return words;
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

// Runs argv with its output to a pipe (both streams); returns the pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, int& out, bool nonBlocking) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so that stopping a build stops the compiler's
  // children (cc1plus, the linker) too.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int e = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[1]);
  if (e != 0) {
    ::close(fds[0]);
    errno = e;
    return -1;
  }
  out = fds[0];
  if (nonBlocking) ::fcntl(out, F_SETFL, O_NONBLOCK);
  return pid;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> UnitName(const std::string& source) {
  static const std::regex step(R"(void (Unit[A-Za-z0-9_]+)\(\) *\{)");
  std::smatch m;
  if (!std::regex_search(source, m, step)) return std::nullopt;
  return m[1].str();
}

std::string SourceAsUtf8(const std::string& bytes) {
  bool ascii = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  if (ascii || ValidUtf8(bytes)) return bytes;
  return vga::Cp866ToUtf8(bytes);
}

std::string FirstError(const std::string& log) {
  static const std::regex error(R"(^([^:\n]+):(\d+):(?:\d+:)? (?:fatal )?error: (.*)$)");
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, error)) return m[1].str() + ":" + m[2].str() + ": " + m[3].str();
  }
  // A link error or a crash of the compiler: its last words.
  std::string last;
  std::istringstream again(log);
  for (std::string line; std::getline(again, line);)
    if (!line.empty()) last = line;
  return last;
}

std::optional<std::string> DemoHeaders() {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::nullopt;
  const std::string dir = FolderOf(std::string(exe, static_cast<std::size_t>(n)));
  for (const std::string& candidate : {dir + "/include/vzt", dir + "/../include/vzt"})
    if (Exists(candidate + "/DEMOVGA.h")) return candidate;
  return std::nullopt;
}

Builder::Builder(std::string work, std::string headers) : work_(std::move(work)), headers_(std::move(headers)) {}

Builder::~Builder() { Cancel(); }

void Builder::PrepareHeaders() {
  const std::string header = work_ + "/pch/live.h";
  ::mkdir((work_ + "/pch").c_str(), 0700);
  if (!WriteWhole(header, PrecompiledHeader)) return;
  std::vector<std::string> argv = Compiler();
  argv.insert(argv.end(), CommonFlags.begin(), CommonFlags.end());
  argv.insert(argv.end(), {"-I" + headers_, "-x", "c++-header", header, "-o", header + ".gch"});
  int out = -1;
  const pid_t pid = Spawn(argv, out, false);
  if (pid < 0) return;
  char buffer[4096];
  while (::read(out, buffer, sizeof buffer) > 0) {
  }
  ::close(out);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  pch_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> Builder::Command(const std::vector<std::string>& sources, const std::string& lib) const {
  std::vector<std::string> argv = Compiler();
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
  Cancel();
  result = BuildResult{};
  sourceName_ = source;
  std::string text;
  if (!ReadWhole(source, text)) {
    result.Error = source + ": " + std::strerror(errno);
    return false;
  }
  const auto unit = UnitName(text);
  if (!unit) {
    result.Error = source + ": no start-up step (void UnitNAME() { RegisterEffect(...); })";
    return false;
  }
  ++serial_;
  const std::string stem = work_ + "/build" + std::to_string(serial_);
  // The learner's text, its start-up step reachable under one C name.
  std::string copy = "#line 1 \"" + LineName(source) + "\"\n" + SourceAsUtf8(text);
  copy += "\nextern \"C\" void VztLiveUnit() { " + *unit + "(); }\n";
  std::vector<std::string> sources = {stem + "-source.cpp"};
  if (!WriteWhole(sources[0], copy)) {
    result.Error = "cannot write " + sources[0] + ": " + std::strerror(errno);
    return false;
  }
  const std::string demovga = FolderOf(source) + "/DEMOVGA";
  std::string base;
  if (NameOf(source) != "DEMOVGA" && Exists(demovga) && ReadWhole(demovga, base)) {
    sources.push_back(stem + "-demovga.cpp");
    if (!WriteWhole(sources[1], "#line 1 \"" + LineName(demovga) + "\"\n" + SourceAsUtf8(base))) {
      result.Error = "cannot write " + sources[1] + ": " + std::strerror(errno);
      return false;
    }
  }
  library_ = stem + ".so";
  copies_ = sources;
  log_.clear();
  pid_ = Spawn(Command(sources, library_), out_, true);
  if (pid_ < 0) {
    RemoveCopies();
    result.Error = "cannot run the compiler (" + Compiler()[0] + "): " + std::strerror(errno);
    return false;
  }
  return true;
}

bool Builder::Poll(BuildResult& result) {
  if (pid_ <= 0) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n > 0) {
      log_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;  // nothing more yet
    break;                    // the compiler closed its output: it ends
  }
  ::close(out_);
  out_ = -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  RemoveCopies();
  result = BuildResult{};
  result.Log = log_;
  result.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (result.Ok)
    result.Library = library_;
  else
    result.Error = FirstError(log_);
  return true;
}

void Builder::Cancel() {
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  if (out_ >= 0) ::close(out_);
  out_ = -1;
  RemoveCopies();
}

void Builder::RemoveCopies() {
  for (const std::string& copy : copies_) ::unlink(copy.c_str());
  copies_.clear();
}

}  // namespace live
