// The yardstick every frame cost is compared with: one plain copy of the
// 64,000 bytes of a picture.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>

inline void BM_Memcpy64000(benchmark::State& state) {
  static std::array<uint8_t, 64000> From{};
  static std::array<uint8_t, 64000> To{};
  for (auto _ : state) {
    std::memcpy(To.data(), From.data(), To.size());
    benchmark::DoNotOptimize(To.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64000);
}
