#!/usr/bin/env bash
# Builds the extended real's self-check for another processor and runs it
# there: aarch64 (linked statically, run by qemu-aarch64), where long double
# is a 128-bit quad, or WebAssembly (em++, run by node).  The self-check
# compares the software results with the x87's digests in Golden.inc.
set -euo pipefail
target=$1
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=("$source/tests/extended/SelfCheck.cpp" "$source/src/extended/Extended.cpp" "$source/src/extended/ExtendedSinCos.cpp")
flags=(-std=c++20 -O2 -Wall -Wextra -ffp-contract=off -I"$source/src" -I"$source/src/extended" -I"$source/tests")
case $target in
  aarch64)
    aarch64-linux-gnu-g++ "${flags[@]}" -static "${files[@]}" -o "$work/selfcheck"
    qemu-aarch64 "$work/selfcheck"
    ;;
  wasm)
    # Debian's emscripten finds its own JavaScript modules there.
    NODE_PATH=/usr/share/nodejs em++ "${flags[@]}" "${files[@]}" -o "$work/selfcheck.js"
    (cd "$work" && node --no-experimental-fetch selfcheck.js)
    ;;
  *)
    echo "usage: $0 aarch64|wasm SOURCE_DIR" >&2
    exit 2
    ;;
esac
