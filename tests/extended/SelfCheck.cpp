// The software extended real on this processor against the x87's results:
// every operation's digest over its seeded cases must equal the one the
// x87 gave on x86-64 (Golden.inc).  It needs nothing but the extended
// real's own sources, so it cross-builds as it is:
//   aarch64-linux-gnu-g++ -std=c++20 -O2 -ffp-contract=off -static -Isrc -Isrc/extended -Itests
//     tests/extended/SelfCheck.cpp src/extended/Extended.cpp src/extended/ExtendedSinCos.cpp
// and runs under qemu-aarch64 or node (built with em++) as well as natively.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "extended/ExtendedCases.h"

namespace vga {
void RunError(int code) {
  std::printf("Runtime error %d\n", code);
  std::exit(code);
}
}  // namespace vga

namespace {
constexpr extended_check::Golden Goldens[] = {
#include "extended/Golden.inc"
};
}  // namespace

int main() {
  using namespace extended_check;
  int failed = 0;
  for (const OpInfo& op : Ops) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t digest = Digest<SoftExtended>(op.Id);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    uint64_t golden = 0;
    for (const Golden& g : Goldens)
      if (g.Name == op.Name) golden = g.Digest;
    const bool same = digest == golden;
    failed += !same;
    std::printf("%-20s %016llx %s (%d cases, %.0f ms)\n", std::string(op.Name).c_str(),
                static_cast<unsigned long long>(digest), same ? "same as the golden" : "DIFFERS", DigestCases, ms);
  }
  std::printf("%s\n", failed ? "FAILED" : "all digests equal the golden ones");
  return failed ? 1 : 0;
}
