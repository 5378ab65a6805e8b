#!/usr/bin/env bash
# Installs VZT into a scratch prefix and closes the learner's loop for every
# entry of the built archive: the catalogue's F2 saves the source (a
# scripted headless run), the installed vzt-cc builds it into a program of
# its own, and that program's frames equal `vzt --render` of the entry.
# Also: each installed header compiles alone, with nothing but the others
# and the standard library, and is plain ASCII (vzt-cc reads code page 866).
set -euo pipefail
source "$(dirname "$0")/Prefix.sh"

for h in "$work"/prefix/include/vzt/*.h; do
  if LC_ALL=C grep -qP '[^\x00-\x7F]' "$h"; then fail "$(basename "$h") is not plain ASCII"; fi
  printf '#include "%s"\n' "$(basename "$h")" |
    g++ -std=c++20 -fsyntax-only -Wall -Wextra -Werror -finput-charset=CP866 \
      -I"$work/prefix/include/vzt" -x c++ - || fail "$(basename "$h") does not compile alone"
done

# Save every entry as F2 does: the notice, the group's menu item, the entry,
# the source button, F2.
mkdir "$work/saved"
names=()
declare -A position
while IFS=$'\t' read -r group name _; do
  k=${position[$group]:-0}
  position[$group]=$((k + 1))
  keys="Enter"
  for ((i = 1; i < group; i++)); do keys+=" Down"; done
  keys+=" Enter"
  for ((i = 0; i < k; i++)); do keys+=" Down"; done
  keys+=" Tab Tab Enter F2 Esc"
  (cd "$work/saved" && "$vzt" --headless --keys "$keys")
  [ -f "$work/saved/$name" ] || fail "F2 did not save $name"
  names+=("$name")
done < <("$vzt" --list)
[ "${#names[@]}" -ge 6 ] || fail "only ${#names[@]} entries listed"

# Build every saved source (with the saved DEMOVGA beside it, as the notice
# asks), and FIRE once more alone against the installed demo base.
mkdir "$work/bin" "$work/alone"
cp "$work/saved/FIRE" "$work/alone/FIRE"
pids=()
for name in "${names[@]}"; do
  "$cc" -o "$work/bin/$name" "$work/saved/$name" > "$work/bin/$name.log" 2>&1 &
  pids+=($!)
done
"$cc" "$work/alone/FIRE" > "$work/alone/log" 2>&1 || fail "FIRE alone did not build: $(cat "$work/alone/log")"
# FIRE once more beside a DEMOVGA the learner changed: its SetPal swaps red
# and blue, so the fire burns blue where it burnt red.
mkdir "$work/edited"
cp "$work/saved/FIRE" "$work/edited/FIRE"
LC_ALL=C sed -E 's/^(void SetPal\([^)]*\) *\{)/\1 { const int T = R; R = B; B = T; }/' \
  "$work/saved/DEMOVGA" > "$work/edited/DEMOVGA"
LC_ALL=C grep -q 'R = B; B = T;' "$work/edited/DEMOVGA" || fail "the saved DEMOVGA has no SetPal to change"
"$cc" "$work/edited/FIRE" > "$work/edited/log" 2>&1 ||
  fail "FIRE beside a changed DEMOVGA did not build: $(cat "$work/edited/log")"
for i in "${!names[@]}"; do
  wait "${pids[$i]}" || fail "${names[$i]} did not build: $(cat "$work/bin/${names[$i]}.log")"
done

same() {  # program entry frame repeat
  "$1" --frame "$3" --repeat "$4" --raw "$work/a.raw" || return 1
  "$vzt" --render "$2" --frame "$3" --repeat "$4" --raw "$work/b.raw" || return 1
  cmp -s "$work/a.raw" "$work/b.raw"
}
for name in "${names[@]}"; do
  [ -x "$work/bin/$name" ] || continue
  for frame in 1 2 60; do
    same "$work/bin/$name" "$name" "$frame" 1 || fail "$name frame $frame differs from vzt --render"
  done
  same "$work/bin/$name" "$name" 30 2 || fail "$name frame 30 of run 2 differs from vzt --render"
done
same "$work/alone/fire" FIRE 60 1 || fail "FIRE built alone differs at frame 60"
# The changed DEMOVGA's frame: the catalogue's pixels, and every palette
# entry the catalogue's or the same with red and blue swapped, most of the
# fire's ramp swapped.
"$work/edited/fire" --frame 60 --raw "$work/a.raw" && "$vzt" --render FIRE --frame 60 --raw "$work/b.raw" &&
  python3 - "$work/a.raw" "$work/b.raw" <<'PY' || fail "FIRE beside a changed DEMOVGA does not show the change"
import sys
edited, catalogue = (open(f, "rb").read() for f in sys.argv[1:])
if edited[:64000] != catalogue[:64000]:
    sys.exit("the pixels differ from the catalogue's")
swapped = 0
for i in range(256):
    e, c = edited[64000 + 3 * i:64003 + 3 * i], catalogue[64000 + 3 * i:64003 + 3 * i]
    if e == c:
        continue
    if e != bytes((c[2], c[1], c[0])):
        sys.exit(f"palette entry {i} is {tuple(e)}: neither {tuple(c)} nor that with red and blue swapped")
    swapped += 1
if swapped < 50:
    sys.exit(f"only {swapped} palette entries have red and blue swapped")
PY

# The Try items as a learner makes them: the saved source with an item's
# change made (vzt_pack --apply, by the Try test's rule), built alone, shows
# the frames of the variant the catalogue has built in.  FIRE, TORE (on the
# 3D pipeline) and DEMOVGA (the demo base itself, built alone).
mkdir "$work/tries"
tries=()
tpids=()
for name in FIRE TORE DEMOVGA; do
  for n in 1 2 3; do
    d="$work/tries/$name-$n"
    mkdir "$d"
    "$build/vzt_pack" --apply "$work/saved/$name" "$n" "$d/$name" || { fail "$name's Try item $n does not apply to the saved source"; continue; }
    "$cc" -o "$d/prog" "$d/$name" > "$d/log" 2>&1 &
    tpids+=($!)
    tries+=("$name $n")
  done
done
for i in "${!tries[@]}"; do
  read -r name n <<< "${tries[$i]}"
  d="$work/tries/$name-$n"
  wait "${tpids[$i]}" || { fail "$name with Try item $n did not build: $(cat "$d/log")"; continue; }
  { "$d/prog" --frame 60 --raw "$work/a.raw" && "$vzt" --render "$name" --try "$n" --frame 60 --raw "$work/b.raw" &&
    cmp -s "$work/a.raw" "$work/b.raw"; } || fail "$name with Try item $n built alone differs from vzt --render $name --try $n"
done

# A program built alone speaks of itself: its entry in --help, its own
# options in its messages, a GIF as the catalogue's, and exit code 1 with
# no display and no terminal, as vzt.
fire="$work/alone/fire"
"$fire" --help | grep -q "^Usage: fire " || fail "fire --help does not name the program"
"$fire" --help | grep -q "Runs FIRE (" || fail "fire --help does not name its entry"
"$fire" --help | grep -q -- "--gif FILE" || fail "fire --help offers no --gif"
says() {  # expected-code expected-text args...
  local code=$1 text=$2 out rc=0
  shift 2
  out=$("$fire" "$@" 2>&1 </dev/null) || rc=$?
  [ "$rc" -eq "$code" ] || fail "fire $* exits $rc, not $code: $out"
  case "$out" in *"$text"*) ;; *) fail "fire $* says '$out', not '$text'" ;; esac
  case "$out" in *--render*) fail "fire $* speaks of --render: $out" ;; esac
}
says 2 "--frame needs --png FILE, --raw FILE or --dump DIR" --frame 5
says 2 "--gif needs --from A and --to B" --gif "$work/x.gif"
says 2 "unknown option '--list'" --list
nowhere=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
out=$("${nowhere[@]}" "$fire" 2>&1 </dev/null) && rc=0 || rc=$?
[ "$rc" -eq 1 ] || fail "fire with no display and no terminal exits $rc, not 1: $out"
"$fire" --gif "$work/a.gif" --from 1 --to 5 || fail "fire --gif failed"
"$vzt" --render FIRE --gif "$work/b.gif" --from 1 --to 5 || fail "vzt --render FIRE --gif failed"
cmp -s "$work/a.gif" "$work/b.gif" || fail "fire --gif differs from vzt --render FIRE --gif"
# --dump names the learner's block from the source it was built from, and
# holds the catalogue's bytes.
"$fire" --frame 60 --dump "$work/fire-dump" || fail "fire --dump failed"
"$vzt" --render FIRE --frame 60 --dump "$work/vzt-dump" || fail "vzt --render FIRE --dump failed"
grep -q '"name": "FireBuf"' "$work/fire-dump/index.json" || fail "fire --dump does not name FireBuf: $(cat "$work/fire-dump/index.json")"
cmp -s "$work/fire-dump/002-FireBuf.raw" "$work/vzt-dump/002-FireBuf.raw" || fail "fire's FireBuf at frame 60 is not the catalogue's"

# A DISPLAY no server answers at: the program built alone asked for a window
# ends at once with exit code 1 and says why, as vzt does.
dead=39
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
set +e
said=$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$dead" timeout 20 "$work/alone/fire" --window </dev/null 2>&1)
code=$?
set -e
[ "$code" -eq 1 ] || fail "fire --window on a dead display ended with $code: $said"
case "$said" in *"no display server answers at DISPLAY=:$dead"*) ;; *) fail "fire --window on a dead display said: $said" ;; esac

[ "$failed" -eq 0 ] && echo "${#names[@]} saved sources built alone and matched the catalogue"
exit "$failed"
