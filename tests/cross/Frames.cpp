// vzt_frames: renders pinned frames of tests/effects/FrameHashes.inc on the
// headless host and compares their hashes with the pinned ones, on whatever
// processor it was built for (scripts/cross runs it under qemu-aarch64 and
// node).
//
//   vzt_frames [--all] --groups          the renders the selection needs
//   vzt_frames [--all] [--time] NAME RUNS FRAME
//                                         one of them, in this process
//
// The selection is a spread by default (see InSpread), the whole table with
// --all.  A row needs a fresh program, and module state lives as long as the
// process, so each render is a process of its own; one render gives every
// row it passes: a single run to frame 600 passes frames 1, 2 and 60 as they
// are when a run ends there, since a frame is taken before the effect reads
// the key that ends the run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "effects/PinnedFrames.h"
#include "program/Catalog.h"
#include "vga/Adapter.h"
#include "vga/Machine.h"

namespace {

using testing_fx::Pinned;
using testing_fx::PinnedFrame;

// The entries whose frames hang on the last bit of an extended real at a
// near-half (rotations, light tables, cos(b*pi/15), the arc tangent): every
// row of theirs is in the spread.
constexpr std::string_view NearHalfEntries[] = {"TORE", "GOURAUD", "PHONG", "PSEV3D", "PLASINTR", "XCIR", "TOP"};

// The spread: every row of the near-half entries, every second-run row, and
// of every other entry its rows up to frame 100.
bool InSpread(const PinnedFrame& row) {
  for (const std::string_view name : NearHalfEntries)
    if (name == row.Name) return true;
  return row.Repeat > 1 || row.Frame <= 100;
}

// A render: Runs runs of Name, each ended at frame Frame.  Run 1 alone gives
// every run-1 row up to Frame; a second run's row needs a render of its own.
struct Render {
  std::string Name;
  int Runs;
  uint64_t Frame;
  bool Gives(const PinnedFrame& row) const {
    if (row.Name != Name || row.Repeat != Runs) return false;
    return Runs == 1 ? row.Frame <= Frame : row.Frame == Frame;
  }
};

std::vector<Render> RendersFor(const std::vector<PinnedFrame>& rows) {
  std::vector<Render> renders;
  for (const PinnedFrame& row : rows) {
    bool given = false;
    for (Render& r : renders) {
      if (r.Name != row.Name || r.Runs != row.Repeat) continue;
      if (r.Runs == 1 && row.Frame > r.Frame) r.Frame = row.Frame;
      if (r.Gives(row)) given = true;
    }
    if (!given) renders.push_back({row.Name, row.Repeat, row.Frame});
  }
  return renders;
}

int Usage() {
  std::fprintf(stderr,
               "usage: vzt_frames [--all] --groups\n"
               "       vzt_frames [--all] [--time] NAME RUNS FRAME\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool all = false, groups = false, timed = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--all") all = true;
    else if (a == "--groups") groups = true;
    else if (a == "--time") timed = true;
    else if (a.starts_with("--")) return Usage();
    else args.emplace_back(a);
  }
  std::vector<PinnedFrame> rows;
  for (const PinnedFrame& row : Pinned)
    if (all || InSpread(row)) rows.push_back(row);

  if (groups) {
    if (!args.empty()) return Usage();
    for (const Render& r : RendersFor(rows))
      std::printf("%s %d %llu\n", r.Name.c_str(), r.Runs, static_cast<unsigned long long>(r.Frame));
    return 0;
  }
  if (args.size() != 3) return Usage();
  const Render render{args[0], std::atoi(args[1].c_str()), std::strtoull(args[2].c_str(), nullptr, 10)};
  std::vector<PinnedFrame> given;
  for (const PinnedFrame& row : rows)
    if (render.Gives(row)) given.push_back(row);
  if (given.empty() || render.Runs < 1) {
    std::fprintf(stderr, "vzt_frames: no pinned frame of %s is rendered by %d run(s) to frame %llu\n",
                 render.Name.c_str(), render.Runs, static_cast<unsigned long long>(render.Frame));
    return 2;
  }

  const vga::EffectProc proc = program::FreshEntry(render.Name);
  if (!proc) {
    std::fprintf(stderr, "vzt_frames: %s\n", program::NoEntryMessage(render.Name).c_str());
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point first, last;
  int differ = 0;
  program::RenderRequest request;
  request.Frame = render.Frame;
  request.Repeat = render.Runs;
  request.Progress = [&](int run, uint64_t n) {
    if (run == 1 && n == 1) first = Clock::now();
    if (n == render.Frame) last = Clock::now();
    if (run != render.Runs) return;
    for (const PinnedFrame& row : given) {
      if (row.Frame != n) continue;
      const uint64_t h = testing_fx::HashFrame(vga::VgaSeg(), vga::Dac());
      const bool same = h == row.Hash;
      differ += !same;
      std::printf("%s frame %llu run %d: 0x%016llx %s", row.Name, static_cast<unsigned long long>(n), run,
                  static_cast<unsigned long long>(h), same ? "pinned\n" : "DIFFERS from the pinned ");
      if (!same) std::printf("0x%016llx\n", static_cast<unsigned long long>(row.Hash));
    }
  };
  program::RenderProc(proc, request);
  // The cost of a frame as the run goes on (from frame 1, whose tables and
  // pictures are made before it, to the last), and the start before it.
  if (timed && render.Runs == 1 && render.Frame > 1) {
    using us = std::chrono::microseconds;
    const double perFrame = std::chrono::duration_cast<us>(last - first).count() / double(render.Frame - 1);
    std::printf("%s time: start %lld us, then %.0f us a frame (%.1f%% of a 70 Hz frame) over %llu frames\n",
                render.Name.c_str(), static_cast<long long>(std::chrono::duration_cast<us>(first - start).count()),
                perFrame, perFrame * 100 / 14286.0, static_cast<unsigned long long>(render.Frame));
  }
  return differ ? 1 : 0;
}
