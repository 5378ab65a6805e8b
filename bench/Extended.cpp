// The software extended real beside the x87's long double, one operation at
// a time over a ring of operands the effects' magnitudes reach.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "extended/Extended.h"

namespace {

using vga::SoftExtended;

// The x87's side: the C library's functions (the software's are found by
// argument-dependent lookup).
using namespace vga::x87;

template <class T>
std::array<T, 64> Operands() {
  std::array<T, 64> v{};
  for (int i = 0; i < 64; ++i) v[i] = T(1.0 + i * 0.37) * T(i % 2 ? 1 : -1) * T(i % 5 + 1);
  return v;
}

template <class T, class F>
void Run(benchmark::State& state, F f) {
  const std::array<T, 64> v = Operands<T>();
  unsigned i = 0;
  for (auto _ : state) {
    T r = f(v[i % 64], v[(i + 7) % 64]);
    benchmark::DoNotOptimize(r);
    ++i;
  }
}

template <class T>
void BM_Add(benchmark::State& s) {
  Run<T>(s, [](T a, T b) { return a + b; });
}
template <class T>
void BM_Multiply(benchmark::State& s) {
  Run<T>(s, [](T a, T b) { return a * b; });
}
template <class T>
void BM_Divide(benchmark::State& s) {
  Run<T>(s, [](T a, T b) { return a / b; });
}
template <class T>
void BM_Sqrt(benchmark::State& s) {
  Run<T>(s, [](T a, T) { return Sqrt(Fabs(a)); });
}
template <class T>
void BM_Sin(benchmark::State& s) {
  Run<T>(s, [](T a, T) { return Sin(a); });
}
template <class T>
void BM_SinLarge(benchmark::State& s) {
  Run<T>(s, [](T a, T) { return Sin(a * T(1e8)); });
}
template <class T>
void BM_Atan(benchmark::State& s) {
  Run<T>(s, [](T a, T) { return Atan(a); });
}
template <class T>
void BM_Round(benchmark::State& s) {
  Run<T>(s, [](T a, T) { return T(vga::Round(a * T(100))); });
}

#define VZT_BOTH(name)                   \
  BENCHMARK_TEMPLATE(name, long double); \
  BENCHMARK_TEMPLATE(name, SoftExtended)
VZT_BOTH(BM_Add);
VZT_BOTH(BM_Multiply);
VZT_BOTH(BM_Divide);
VZT_BOTH(BM_Sqrt);
VZT_BOTH(BM_Sin);
VZT_BOTH(BM_SinLarge);
VZT_BOTH(BM_Atan);
VZT_BOTH(BM_Round);

}  // namespace

BENCHMARK_MAIN();
