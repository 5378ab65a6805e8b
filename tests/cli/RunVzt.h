// Running the vzt binary as a user would, from a shell.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace clitest {

struct Result {
  int Code;         // the exit code, or 128 + the signal that ended it
  std::string Out;  // stdout and stderr
};

// Runs a shell command; what it writes to its standard output is collected.
inline Result Shell(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}

// Runs `vzt ARGS` through the shell (so ARGS may redirect), both outputs
// collected; before, if given, is shell text run ahead of it.
inline Result Vzt(const std::string& args, const std::string& before = "") {
  return Shell(before + std::string(VZT_BINARY) + " " + args + " 2>&1");
}

}  // namespace clitest
