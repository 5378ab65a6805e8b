#!/usr/bin/env bash
# Live editing as a learner uses it, from an installed prefix: FIRE saved
# with F2, `vzt --live FIRE` in a real terminal (tmux), the source changed by
# an editor's rename, a broken edit, a UTF-8 save; and headless: saves in
# place and by rename, quick saves, a crash, a run-time error, a hundred
# reloads, a signal.  The frame after a reload is the one a program built
# alone from the edited source shows.
set -euo pipefail
source "$(dirname "$0")/Prefix.sh"
tmux_server="vzt-live-$$"
cleanup() {
  tmux -L "$tmux_server" kill-server 2>/dev/null || true
  [ -n "${headless:-}" ] && kill "$headless" 2>/dev/null || true
}
count() { grep -c -- "$1" "$2" 2>/dev/null || true; }
at_least() { [ "$(count "$1" "$2")" -ge "${3:-1}" ]; }

mkdir "$work/src" "$work/tmp"
cd "$work/src"
"$vzt" --headless --keys "Enter Enter Down Tab Tab Enter F2 Esc"
[ -f FIRE ] || { echo "FAIL: F2 did not save FIRE"; exit 1; }
cp FIRE "$work/FIRE.orig"
entry_line=$(LC_ALL=C grep -an 'RegisterEffect' FIRE | tail -n 1 | cut -d: -f1)

# An editor's save: the new text written beside the file and renamed over
# it (vim, Emacs) or written in place (nano).
save_by_rename() { cp "$1" FIRE.new && mv FIRE.new FIRE; }
save_in_place() { cat "$1" > FIRE; }
# The edits: a palette turned round, a line that does not compile, a crash,
# a heap overflow.
LC_ALL=C sed '0,/SetPal(/s//SetPal(255 - /' "$work/FIRE.orig" > "$work/FIRE.palette"
LC_ALL=C sed "${entry_line}s/^/oops /" "$work/FIRE.orig" > "$work/FIRE.broken"
LC_ALL=C sed '0,/InitVGA();/s//InitVGA(); *reinterpret_cast<volatile int*>(uintptr_t{16}) = 1;/' \
  "$work/FIRE.orig" > "$work/FIRE.crash"
LC_ALL=C sed '0,/InitVGA();/s//InitVGA(); for (;;) GetMem(65000);/' "$work/FIRE.orig" > "$work/FIRE.heap"
iconv -f CP866 -t UTF-8 "$work/FIRE.palette" > "$work/FIRE.utf8"
cmp -s "$work/FIRE.palette" "$work/FIRE.orig" && fail "the palette edit changed nothing"

# The reference: the edited source built alone.
cp "$work/FIRE.palette" "$work/ref.src"
"$cc" -o "$work/ref" "$work/ref.src" > "$work/ref.log" 2>&1 || fail "the edited FIRE did not build: $(cat "$work/ref.log")"

# pixels_equal A.png B.png: the same picture (indices decoded to colours).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
pixels_equal() {
  "$python" -c 'import sys
from PIL import Image
a, b = (Image.open(p).convert("RGB").tobytes() for p in sys.argv[1:3])
sys.exit(0 if a == b else 1)' "$1" "$2"
}
# shot_is_reference: the newest screenshot FIRE-N.png is frame N of the
# edited source built alone, and not frame N of the unedited one.
shot_is_reference() {
  local shot n
  shot=$(ls -t FIRE-*.png 2>/dev/null | head -n 1)
  [ -n "$shot" ] || { fail "$1: no screenshot"; return; }
  n=${shot#FIRE-}; n=${n%.png}; n=${n%-*}
  "$work/ref" --frame "$n" --png "$work/want.png"
  "$vzt" --render FIRE --frame "$n" --png "$work/orig.png"
  pixels_equal "$shot" "$work/want.png" || fail "$1: $shot is not frame $n of the edited source built alone"
  pixels_equal "$shot" "$work/orig.png" && fail "$1: $shot still shows the unedited FIRE"
  rm -f FIRE-*.png
}

# --- In a terminal: the learner's loop.
screen() { tmux -L "$tmux_server" capture-pane -p -t live; }
keys() { tmux -L "$tmux_server" send-keys -t live "$@"; }
shows() { screen | grep -q -- "$1"; }
# live_in_terminal WHAT [OPTION]: vzt --live FIRE in the tmux pane, its
# standard error in term.err, its exit code in term.exit; until its first
# build ran.
live_in_terminal() {
  rm -f "$work/term.err" "$work/term.exit"
  tmux -L "$tmux_server" kill-session -t live 2>/dev/null || true
  tmux -L "$tmux_server" new-session -d -s live -x 120 -y 50 \
    "cd '$work/src' && TMPDIR='$work/tmp' '$vzt' --live FIRE ${2:-} --terminal 2> '$work/term.err'; echo exit=\$? > '$work/term.exit'; sleep 60"
  until_true 30 at_least "running (" "$work/term.err" || fail "$1: the first build never ran: $(cat "$work/term.err")"
}
# pause_and_shoot WHAT: Alt-P, then Alt-S, until the screenshot is there.
pause_and_shoot() {
  keys M-p
  until_true 10 shows "PAUSED\|paused" || fail "$1: Alt-P did not pause"
  keys M-s
  until_true 10 bash -c 'ls FIRE-*.png >/dev/null 2>&1' || fail "$1: Alt-S saved no screenshot"
  sleep 0.5
}
live_in_terminal terminal

save_by_rename "$work/FIRE.palette"
until_true 30 at_least "reloaded" "$work/term.err" || fail "terminal: a save by rename was not picked up"
pause_and_shoot terminal
shot_is_reference "terminal, after a reload"
keys M-p

# A broken edit: the old picture goes on, the error shows with its line.
save_by_rename "$work/FIRE.broken"
until_true 30 shows "FIRE:$entry_line:" || fail "terminal: the error with line $entry_line is not shown: $(screen | head -n 3)"
grep -q "FIRE:$entry_line:" "$work/term.err" || fail "terminal: the compiler's output is not on standard error"
keys M-o
until_true 10 shows "frame [0-9]" || fail "terminal: no overlay"
first=$(screen | grep -o 'frame [0-9]*' | head -n 1)
sleep 1
second=$(screen | grep -o 'frame [0-9]*' | head -n 1)
[ "$first" != "$second" ] || fail "terminal: the last good code stopped after a broken edit ($first)"
keys M-o

# Fixed, in UTF-8 as an editor may write it: the same frames as the code
# page 866 text.
before=$(count "reloaded" "$work/term.err")
save_by_rename "$work/FIRE.utf8"
until_true 30 at_least "reloaded" "$work/term.err" $((before + 1)) || fail "terminal: the UTF-8 save was not reloaded"
pause_and_shoot "terminal, UTF-8"
shot_is_reference "terminal, a UTF-8 source"
keys M-p
keys Escape
until_true 10 test -s "$work/term.exit" || fail "terminal: a key did not end live mode"
grep -q "exit=0" "$work/term.exit" 2>/dev/null || fail "terminal: live mode ended with $(cat "$work/term.exit" 2>/dev/null)"
[ -z "$(ls -A "$work/tmp")" ] || fail "terminal: the build folder was left: $(ls "$work/tmp")"

# --keep-frame: a reload returns to the frame reached, the edited source's
# frame as a program built alone shows it there.
cp "$work/FIRE.orig" FIRE
live_in_terminal keep-frame --keep-frame
sleep 2
save_by_rename "$work/FIRE.palette"
until_true 30 at_least "reloaded" "$work/term.err" || fail "keep-frame: the save was not reloaded"
pause_and_shoot keep-frame
kept=$(ls FIRE-*.png | head -n 1 | sed -E 's/FIRE-([0-9]+).*/\1/')
[ "${kept:-0}" -gt 100 ] || fail "keep-frame: the reload started again at frame ${kept:-?}"
shot_is_reference "keep-frame"
keys M-p
keys Escape
until_true 10 test -s "$work/term.exit" || fail "keep-frame: a key did not end live mode"

# --- From the catalogue: F4 in the source window saves the source as F2
# does and starts live editing on it; a learner's copy that holds other text
# is kept when the answer is No (Enter: the question's default) and is the
# one that runs; Esc asks nothing more and runs nothing.
mkdir "$work/f4" && cd "$work/f4"
to_source="Enter Enter Down Tab Tab Enter"
"$vzt" --headless --keys "$to_source F4 Esc Esc Esc Esc" 2> "$work/f4.err" || fail "F4: exit $?"
cmp -s FIRE "$work/FIRE.orig" || fail "F4: the source was not saved as F2 saves it"
grep -q "running (" "$work/f4.err" || fail "F4: live editing did not run: $(cat "$work/f4.err")"
grep -q "edit $work/f4/FIRE in an editor" "$work/f4.err" || fail "F4: the file to edit was not named"
cp "$work/FIRE.palette" FIRE
"$vzt" --headless --keys "$to_source F4 Enter Esc Esc Esc Esc" 2> "$work/f4.err"
cmp -s FIRE "$work/FIRE.palette" || fail "F4: No replaced the learner's copy"
grep -q "running (" "$work/f4.err" || fail "F4: No did not run the learner's copy"
"$vzt" --headless --keys "$to_source F4 Esc Esc Esc Esc" 2> "$work/f4.err"
cmp -s FIRE "$work/FIRE.palette" || fail "F4: Esc replaced the learner's copy"
grep -q "running (" "$work/f4.err" && fail "F4: Esc ran live editing all the same"
"$vzt" --headless --keys "$to_source F4 Left Enter Esc Esc Esc Esc" 2> "$work/f4.err"
cmp -s FIRE "$work/FIRE.orig" || fail "F4: Yes did not replace the copy"
cd "$work/src"

# --- Headless: saves, failures, a hundred reloads, a signal.
cp "$work/FIRE.orig" FIRE
TMPDIR="$work/tmp" "$vzt" --live FIRE --headless 2> "$work/head.err" &
headless=$!
until_true 30 at_least "running (" "$work/head.err" 1 || fail "headless: the first build never ran: $(cat "$work/head.err")"
reloads() { count "reloaded" "$work/head.err"; }

# Two quick saves, in place: one reload, of the last.
n=$(reloads)
save_in_place "$work/FIRE.crash"
save_in_place "$work/FIRE.palette"
until_true 30 at_least "reloaded" "$work/head.err" $((n + 1)) || fail "headless: a save in place was not picked up"
sleep 1.5
[ "$(reloads)" -eq $((n + 1)) ] || fail "headless: two quick saves gave $(( $(reloads) - n )) reloads"
grep -q "segmentation fault" "$work/head.err" && fail "headless: the first of two quick saves ran"

# A crash and a heap overflow: the program stays, says so, and the next
# good save runs.
save_by_rename "$work/FIRE.crash"
until_true 30 grep -Eq "FIRE:[0-9]+: segmentation fault" "$work/head.err" || fail "headless: the crash was not reported"
kill -0 "$headless" || fail "headless: a crash in the effect ended the program"
save_by_rename "$work/FIRE.heap"
until_true 30 grep -q "Runtime error 203" "$work/head.err" || fail "headless: the heap overflow was not reported"
n=$(reloads)
save_by_rename "$work/FIRE.orig"
until_true 30 at_least "reloaded" "$work/head.err" $((n + 1)) || fail "headless: a good save after a failure did not run"

# A hundred reloads leave no descriptors, mappings or files behind.
fds() { ls "/proc/$headless/fd" | wc -l; }
maps() { wc -l < "/proc/$headless/maps"; }
files() { find "$work/tmp" -type f | wc -l; }
fds0=$(fds); maps0=$(maps); files0=$(files)
for i in $(seq 1 100); do
  n=$(reloads)
  if [ $((i % 2)) -eq 0 ]; then save_by_rename "$work/FIRE.orig"; else save_in_place "$work/FIRE.palette"; fi
  until_true 30 at_least "reloaded" "$work/head.err" $((n + 1)) || { fail "headless: reload $i never came"; break; }
done
[ "$(fds)" -eq "$fds0" ] || fail "headless: descriptors grew from $fds0 to $(fds) over 100 reloads"
[ "$(maps)" -eq "$maps0" ] || fail "headless: mappings grew from $maps0 to $(maps) over 100 reloads"
[ "$(files)" -eq "$files0" ] || fail "headless: the build folder grew from $files0 to $(files) files"
grep "reloaded" "$work/head.err" | tail -n 20 | sed -E 's/.*reloaded ([0-9.]+) s.*/\1/' | sort -n |
  awk '{ t[NR] = $1 } END { if (NR) printf "live: median of the last %d reloads, save to first frame: %s s\n", NR, t[int((NR + 1) / 2)] }'

kill -TERM "$headless"
wait "$headless" && code=0 || code=$?
headless=""
[ "$code" -eq 143 ] || fail "headless: SIGTERM ended it with $code, not 143"
[ -z "$(ls -A "$work/tmp")" ] || fail "headless: the build folder was left after SIGTERM: $(ls "$work/tmp")"

[ "$failed" -eq 0 ] && echo "live: all cases passed"
exit "$failed"
