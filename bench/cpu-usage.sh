#!/usr/bin/env bash
# Whole-process CPU time of vzt in a window for a stretch of wall time: a
# running effect at the default 70 frames a second, and the idle catalogue.
# Runs in a private Xvfb when there is no display.
#   bench/cpu-usage.sh [build dir] [seconds] [effect]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
seconds="${2:-10}"
effect="${3:-FIRE}"
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/scripts/with-display" "$0" "$build" "$seconds" "$effect"
fi
ticks=$(getconf CLK_TCK)

# CPU seconds (user + system, threads included) of a process so far.
cpu_of() { awk -v t="$ticks" '{ printf "%.3f", ($14 + $15) / t }' "/proc/$1/stat"; }

measure() {
  local label="$1"; shift
  "$build/vzt" --window "$@" &
  local pid=$!
  sleep 1  # start-up (window, first frames) is not what is measured
  local start; start=$(cpu_of "$pid")
  sleep "$seconds"
  local end; end=$(cpu_of "$pid")
  kill -TERM "$pid"; wait "$pid" || true
  awk -v a="$start" -v b="$end" -v s="$seconds" -v l="$label" \
    'BEGIN { printf "%-28s %6.3f s CPU in %d s = %5.2f %% of one core\n", l, b - a, s, 100 * (b - a) / s }'
}

measure "$effect at 70 fps" --run "$effect"
measure "idle catalogue" 
