// One frame of every catalogue entry on the headless host, unpaced, beside a
// plain copy of one picture in the same run.
//
// An effect runs as it does for the user: its entry procedure, from set-up to
// CloseVGA.  The host's frame-end callback marks the frame boundaries; after
// a few warm-up frames each frame is one timed iteration, so set-up and
// shut-down are never timed.  At the end a table gives each entry's frame
// cost in microseconds, its share of a 70 Hz frame and its ratio to the copy
// (medians over repetitions).
#include <benchmark/benchmark.h>

#include "Memcpy.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "program/Program.h"
#include "program/Catalog.h"
#include "host/Headless.h"
#include "shell/EffectCatalog.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"

namespace {

constexpr uint64_t WarmUpFrames = 3;
const std::string CopyName = "memcpy 64000";
// The time the display gives one frame at 70 Hz, in nanoseconds.
constexpr double FrameAt70Hz = 1e9 / 70;

void BM_EffectFrame(benchmark::State& state, int index) {
  program::StartUnits();
  host::HeadlessHost headless;
  const vga::ScopedHost scope(&headless);
  bool Stopped = false;
  headless.OnFrame = [&](uint64_t n) {
    if (n <= WarmUpFrames || Stopped) return;
    // Each call ends the previous frame's iteration and starts the next.
    if (!state.KeepRunning()) {
      Stopped = true;
      vga::PushKey(vga::kbSpace);
    }
  };
  shell::RunEffectAt(index, *shell::EffectCatalog());
}

// Keeps each benchmark's times per iteration for the table at the end.  With
// --benchmark_repetitions the table gives each entry's median, the figure
// that a shared, noisy machine lets one quote; with
// --benchmark_report_aggregates_only the repetitions never reach a reporter,
// and the median the library worked out is the one taken.
class TTableReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::vector<double>> Nanoseconds;
  std::map<std::string, double> Medians;
  std::vector<std::string> Order;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const bool IsMedian =
          r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && r.aggregate_unit == benchmark::kTime;
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Iteration ? r.iterations == 0 : !IsMedian) continue;
      // A repetition is named name/repeats:N; the table groups them.
      const std::string name = r.run_name.str();
      const std::string entry = name.substr(0, name.find("/repeats:"));
      if (!Nanoseconds.count(entry) && !Medians.count(entry)) Order.push_back(entry);
      const double ns = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                        benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (IsMedian) Medians[entry] = ns;
      else Nanoseconds[entry].push_back(ns);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  bool Has(const std::string& entry) const { return Medians.count(entry) || Nanoseconds.count(entry); }

  double Median(const std::string& entry) const {
    if (Medians.count(entry)) return Medians.at(entry);
    std::vector<double> t = Nanoseconds.at(entry);
    std::sort(t.begin(), t.end());
    const size_t n = t.size();
    return n % 2 == 1 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark(CopyName.c_str(), BM_Memcpy64000);
  const std::vector<std::string> names = program::CatalogNames();
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
    benchmark::RegisterBenchmark(("frame " + names[i]).c_str(), BM_EffectFrame, i)->Unit(benchmark::kMicrosecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TTableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  if (reporter.Order.empty()) return 0;
  // Without the copy in the run the ratio column stays empty.
  const bool HasCopy = reporter.Has(CopyName);
  const double copy = HasCopy ? reporter.Median(CopyName) : 0;
  std::printf("\n%-20s %12s %12s %10s\n", "entry", "frame (us)", "% of 70 Hz", "x memcpy");
  for (const std::string& name : reporter.Order) {
    const double ns = reporter.Median(name);
    std::printf("%-20s %12.2f %11.2f%% ", name.c_str(), ns / 1000, 100 * ns / FrameAt70Hz);
    if (HasCopy) std::printf("%10.1f\n", ns / copy);
    else std::printf("%10s\n", "-");
  }
  return 0;
}
