// Fuzz target: the command line.  The input is split at NUL bytes into
// arguments for the option parser; the whole input is also a time of day.
// A parse that succeeds must hold what the rules allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find('\0', start);
    args.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::string error;
  if (const auto o = cli::ParseOptions(args, error)) {
    if (o->Frame && (*o->Frame < 1 || *o->Frame > cli::MaxFrame)) std::abort();
    if (o->Repeat < 1) std::abort();
    if (o->Time.Hour > 23 || o->Time.Minute > 59 || o->Time.Second > 59 || o->Time.Hundredths > 99) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  if (const auto t = cli::ParseTime(text)) {
    if (t->Hour > 23 || t->Minute > 59 || t->Second > 59 || t->Hundredths > 99) std::abort();
  }
  return 0;
}
