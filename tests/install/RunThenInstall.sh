#!/usr/bin/env bash
# The README's first steps, in order, in a fresh build folder: scripts/run
# builds and starts the program (here with --list, which ends at once), then
# `cmake --install` puts it under a prefix, and the installed vzt and
# vzt-cc answer from another directory.
set -euo pipefail
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
cd "$work/home"
VZT_BUILD_DIR="$work/build" "$repo/scripts/run" --list >"$work/list" 2>"$work/run.log" ||
  { echo "FAIL: scripts/run"; tail -20 "$work/run.log"; exit 1; }
# The build's progress comes first; the catalogue's lines are the ones with tabs.
entries=$(grep -c "$(printf '\t')" "$work/list" || true)
[ "$entries" -eq 32 ] || { echo "FAIL: scripts/run --list gave $entries entries"; exit 1; }
cmake --install "$work/build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { echo "FAIL: cmake --install after scripts/run"; tail -20 "$work/install.log"; exit 1; }
export PATH="$work/prefix/bin:$PATH"
vzt --save FIRE
[ -s FIRE ] || { echo "FAIL: the installed vzt saved no FIRE"; exit 1; }
vzt-cc --help >/dev/null || { echo "FAIL: the installed vzt-cc"; exit 1; }
for f in share/man/man1/vzt.1.gz share/man/man1/vzt-cc.1.gz share/icons/hicolor/128x128/apps/vzt.png \
         share/vzt/ZYVATROV.DAT; do
  [ -s "$work/prefix/$f" ] || { echo "FAIL: $f was not installed"; exit 1; }
done
echo "scripts/run, then cmake --install: vzt and vzt-cc work from the prefix"
