#!/usr/bin/env bash
# The arm64 packages (scripts/package arm64) as a user of an arm64 machine
# meets them, under qemu-aarch64 with the arm64 libraries of multiarch:
# unpacked into a fresh root, vzt lists the catalogue, renders every pinned
# frame exactly, runs the catalogue in a terminal (tmux) and, given a
# display, FIRE in a window, and vzt-cc with the cross compiler builds a saved
# FIRE into a program that renders the same frame as the catalogue.
#
#   tests/install/Arm64Package.sh PACKAGES_DIR NATIVE_BUILD
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
packages=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
jobs=${VZT_JOBS:-$(nproc)}
work=$(mktemp -d)
server="vzt-arm64-$$"
trap 'tmux -L "$server" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# An ELF program's machine (e_machine): 183 is arm64.
machine() { od -An -tu2 -j18 -N2 "$1" | tr -d ' '; }

shopt -s nullglob
runtime=("$packages"/vzt_*_arm64.deb)
dev=("$packages"/vzt-dev_*_arm64.deb)
[ ${#runtime[@]} -eq 1 ] && [ ${#dev[@]} -eq 1 ] || fail "arm64 packages in $packages: $(ls "$packages")"
for deb in "${runtime[0]}" "${dev[0]}"; do
  [ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$(basename "$deb") is not for arm64"
done
dpkg-deb -x "${runtime[0]}" "$work/root"
dpkg-deb -x "${dev[0]}" "$work/root"
[ "$(machine "$work/root/usr/bin/vzt")" = 183 ] || fail "usr/bin/vzt is no arm64 program"
vzt=(qemu-aarch64 -L / "$work/root/usr/bin/vzt")
mkdir "$work/elsewhere"
cd "$work/elsewhere"

# The catalogue, from the installed archive.
[ "$("${vzt[@]}" --list)" = "$("$native/vzt" --list)" ] || fail "vzt --list differs from the native program's"

# Every pinned frame, each a render of its own (display memory and DAC,
# hashed as the suite pins them).
VZT="${vzt[*]}" JOBS="$jobs" python3 - "$src/tests/effects/FrameHashes.inc" <<'PY' || exit 1
import concurrent.futures, os, re, shlex, subprocess, sys, tempfile
rows = re.findall(r'\{"(\w+)", (\d+), (\d+), (0x[0-9a-f]+)\}', open(sys.argv[1]).read())
vzt = shlex.split(os.environ["VZT"])
def check(row):
    name, frame, runs, pinned = row
    with tempfile.NamedTemporaryFile(suffix=".raw") as raw:
        subprocess.run(vzt + ["--render", name, "--frame", frame, "--repeat", runs, "--raw", raw.name],
                       check=True, timeout=300)
        h = 14695981039346656037
        for b in open(raw.name, "rb").read():
            h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return row, h == int(pinned, 16)
with concurrent.futures.ThreadPoolExecutor(int(os.environ["JOBS"])) as pool:
    results = list(pool.map(check, rows))
differ = [r for r, same in results if not same]
for name, frame, runs, _ in differ:
    print(f"DIFFERS: {name} frame {frame} of run {runs}")
print(f"arm64 vzt --render: {len(results) - len(differ)} of {len(results)} pinned frames exact")
sys.exit(1 if differ or not results else 0)
PY

# The catalogue in a terminal: the notice, a group, FIRE running in half
# blocks, and Alt-X with exit code 0.
pane() { tmux -L "$server" capture-pane -p -J; }
wait_for() {
  local text=$1 i
  for i in $(seq 1 150); do
    pane | grep -qF -- "$text" && return 0
    sleep 0.2
  done
  pane
  fail "the arm64 terminal catalogue never showed '$text'"
}
tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$work/elsewhere' && TERM=xterm-256color ${vzt[*]} --terminal; echo \"exit=\$?\" > '$work/exit'; sleep 60"
wait_for "Запустить VZT"
tmux -L "$server" send-keys Enter
wait_for "Базовые эффекты"
tmux -L "$server" send-keys Enter
wait_for "Список эффектов"
tmux -L "$server" send-keys Down Enter
wait_for "▀"
tmux -L "$server" send-keys Space
wait_for "Список эффектов"
tmux -L "$server" send-keys M-x
for i in $(seq 1 50); do [ -s "$work/exit" ] && break; sleep 0.2; done
[ "$(cat "$work/exit" 2>/dev/null)" = "exit=0" ] || fail "the arm64 terminal catalogue ended with '$(cat "$work/exit" 2>/dev/null)'"

# The window, where there is a display (scripts/with-display): SDL's arm64
# build shows the fire, and SIGTERM ends it with 128 + 15.
if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null && command -v xwd >/dev/null &&
  command -v convert >/dev/null; then
  "${vzt[@]}" --window --run FIRE --scale 1 2>"$work/window.err" &
  pid=$!
  window=""
  for i in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || fail "the arm64 window never showed: $(cat "$work/window.err")"
  lit=0
  for i in $(seq 1 50); do
    mean=$(xwd -silent -id "$window" | convert xwd:- -format '%[fx:mean]' info: 2>/dev/null || echo 0)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }' && { lit=1; break; }
    sleep 0.2
  done
  [ $lit -eq 1 ] || fail "the arm64 window stayed dark (mean $mean)"
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  [ $status -eq 143 ] || fail "the arm64 window ended with $status after SIGTERM: $(cat "$work/window.err")"
  echo "arm64 window: the fire shows (mean brightness $mean)"
fi

# A saved FIRE built alone by the installed vzt-cc and the cross compiler.
# vzt-cc prepares the source with the catalogue's program beside it (vzt
# --prepare-source), an arm64 program here: it runs through qemu, as
# binfmt_misc would run it.
mv "$work/root/usr/bin/vzt" "$work/root/usr/bin/vzt.arm64"
printf '#!/bin/sh\nexec qemu-aarch64 -L / "$(dirname "$0")/vzt.arm64" "$@"\n' > "$work/root/usr/bin/vzt"
chmod +x "$work/root/usr/bin/vzt"
vzt=(qemu-aarch64 -L / "$work/root/usr/bin/vzt.arm64")
"${vzt[@]}" --save FIRE .
CXX=aarch64-linux-gnu-g++ PKG_CONFIG=aarch64-linux-gnu-pkg-config "$work/root/usr/bin/vzt-cc" FIRE
[ "$(machine fire)" = 183 ] || fail "vzt-cc made no arm64 program"
qemu-aarch64 -L / ./fire --frame 60 --raw built.raw
"${vzt[@]}" --render FIRE --frame 60 --raw catalogue.raw
cmp -s built.raw catalogue.raw || fail "the arm64 fire built by vzt-cc renders another frame 60 than vzt"
echo "arm64 packages: $(basename "${runtime[0]}") $(stat -c %s "${runtime[0]}") bytes," \
  "$(basename "${dev[0]}") $(stat -c %s "${dev[0]}") bytes; they work under qemu"
