// The demo base's per-frame costs on the headless host, beside a plain copy
// of one picture: ClearVirtual, Flip and the frame end that KeyPressed is.
#include <benchmark/benchmark.h>

#include "Memcpy.h"

#include <array>
#include <cstring>

#include "host/Headless.h"
#include "vga/Adapter.h"
#include "DEMOVGA.h"
#include "vga/Runtime.h"

namespace {

// Sets up a run of the demo base on a headless host for one benchmark.
class TDemoRun {
 public:
  TDemoRun() : scope_(&headless_) {
    vga::ResetRuntime();
    vga::ResetAdapter();
    InitVGA();
  }
  ~TDemoRun() { CloseVGA(); }

 private:
  host::HeadlessHost headless_;
  vga::ScopedHost scope_;
};

BENCHMARK(BM_Memcpy64000);

void BM_ClearVirtual(benchmark::State& state) {
  const TDemoRun run;
  for (auto _ : state) {
    ClearVirtual();
    benchmark::DoNotOptimize(Virt);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64800);
}
BENCHMARK(BM_ClearVirtual);

void BM_Flip(benchmark::State& state) {
  const TDemoRun run;
  for (auto _ : state) {
    Flip();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_Flip);

void BM_KeyPressedFrameEnd(benchmark::State& state) {
  const TDemoRun run;
  for (auto _ : state) benchmark::DoNotOptimize(KeyPressed());
}
BENCHMARK(BM_KeyPressedFrameEnd);

}  // namespace

BENCHMARK_MAIN();
