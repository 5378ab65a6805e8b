#!/usr/bin/env bash
# A learner's mistakes in a saved source, built with the installed vzt-cc:
# each stops the program with one line that names the learner's file and
# line, what went wrong and the block, and an exit code the README lists;
# the C library never gets to see a corrupted heap.  In a terminal the line
# comes after the terminal is back; the catalogue's own process reports a
# fault the same way.
set -euo pipefail
source "$(dirname "$0")/Prefix.sh"
tmux_server="vzt-mistakes-$$"
cleanup() { tmux -L "$tmux_server" kill-server 2>/dev/null || true; }

mkdir "$work/src"
cd "$work/src"
"$vzt" --save FIRE . && "$vzt" --save SINFLAG . || { echo "FAIL: the sources were not saved"; exit 1; }
line_of() { LC_ALL=C grep -an -m1 -F -- "$2" "$1" | cut -d: -f1; }
alloc=$(line_of FIRE 'FireBuf = static_cast<uint8_t*>(GetMem(FireBufSize));')
spark=$(line_of FIRE '    AddSparks();')
free=$(line_of FIRE '  FreeMem(FireBuf, FireBufSize);')
start=$(line_of FIRE '  MakeFirePalette();')
flag=$(line_of SINFLAG 'Virt[320 * (3 * i + d)')
[ -n "$alloc" ] && [ -n "$spark" ] && [ -n "$free" ] && [ -n "$start" ] && [ -n "$flag" ] ||
  { echo "FAIL: the saved sources lack the lines the cases change"; exit 1; }

# NAME SOURCE LINE FROM TO EXIT REPORT: on line LINE of SOURCE, FROM becomes
# TO; the program, saved as NAME, run to frame 3, ends with EXIT and says
# REPORT.  65,000 bytes is FIRE's FireBuf, 65,536 the segment Virt spans.
cases=(
  "FLAG|SINFLAG|$flag|320 * (3 * i + d)|320 * (5 * i + d)|139|FLAG:$flag: write at byte 65,735 of Virt, which has 65,536 bytes (in RunSinFlag)"
  "VIRT|FIRE|$spark|AddSparks();|AddSparks(); Virt[70000] = 1;|139|VIRT:$spark: write at byte 70,000 of Virt, which has 65,536 bytes (in RunFire)"
  "READ|FIRE|$spark|AddSparks();|AddSparks(); Virt[0] = FireBuf[FireBufSize + 100];|139|READ:$spark: read at byte 65,100 of the block from READ:$alloc, which has 65,000 bytes (in RunFire)"
  "AFTER|FIRE|$free|FreeMem(FireBuf, FireBufSize);|FreeMem(FireBuf, FireBufSize); FireBuf[10] = 1;|139|AFTER:$free: write at byte 10 of the block from AFTER:$alloc (65,000 bytes), freed at AFTER:$free (in RunFire)"
  "TWICE|FIRE|$free|FreeMem(FireBuf, FireBufSize);|FreeMem(FireBuf, FireBufSize); FreeMem(FireBuf, FireBufSize);|204|TWICE:$free: FreeMem of the block from TWICE:$alloc (65,000 bytes), freed already at TWICE:$free (in RunFire)"
  "WRONG|FIRE|$free|FreeMem(FireBuf, FireBufSize);|FreeMem(FireBuf, FireBufSize - 1);|204|WRONG:$free: FreeMem of 64,999 bytes of the block from WRONG:$alloc, which was given 65,000 (in RunFire)"
  "NULL|FIRE|$start|MakeFirePalette();|FireBuf = nullptr; FireBuf[Random(8)] = 1;|139|NULL:$start: segmentation fault: write through a null pointer (in RunFire)"
  "DIVIDE|FIRE|$spark|AddSparks();|AddSparks(); Virt[0] = static_cast<uint8_t>(100 / Random(1));|136|DIVIDE:$spark: division by zero (in RunFire)"
  "ABORT|FIRE|$spark|AddSparks();|AddSparks(); std::abort();|134|ABORT:$spark: abort: a failed assertion, or an exception nobody caught? (in RunFire)"
)
literal() { printf '%s' "$1" | sed -e 's/[]\/$*.^[]/\\&/g'; }
for c in "${cases[@]}"; do
  IFS='|' read -r name source line from to code report <<< "$c"
  LC_ALL=C sed "${line}s/$(literal "$from")/$(literal "$to")/" "$source" > "$name"
  cmp -s "$name" "$source" && { fail "$name: the edit changed nothing"; continue; }
  if ! "$cc" -o "./$name.out" "$name" > "$name.log" 2>&1; then fail "$name: did not build: $(cat "$name.log")"; continue; fi
  set +e
  { "./$name.out" --frame 3 --raw "$work/x.raw" > /dev/null 2> "$name.err"; } 2> /dev/null
  got=$?
  set -e
  [ "$got" -eq "$code" ] || fail "$name: exit code $got, not $code: $(cat "$name.err")"
  head -n 1 "$name.err" | grep -qxF -- "$report" || fail "$name: said '$(cat "$name.err")', not '$report'"
  if [ "$code" -lt 128 ]; then
    sed -n 2p "$name.err" | grep -qx "Runtime error $code" || fail "$name: no 'Runtime error $code' after the report"
  fi
  LC_ALL=C grep -qiE 'corrupt|double free|free\(\)|malloc' "$name.err" && fail "$name: the C library saw the heap: $(cat "$name.err")"
done

# In the terminal the report follows the terminal's way back: it is on
# standard error, and the pane has left the alternate screen.
pane() { tmux -L "$tmux_server" "$@"; }
in_terminal() {  # NAME COMMAND: runs COMMAND in a pane until it ends
  rm -f "$work/$1.term.exit"
  pane new-session -d -s "$1" -x 100 -y 30 "cd '$work/src' && $2 2> '$work/$1.term.err'; echo \$? > '$work/$1.term.exit'; sleep 30"
}
ended() { [ -s "$work/$1.term.exit" ]; }
in_terminal VIRT "./VIRT.out --terminal"
if until_true 30 ended VIRT; then
  [ "$(cat "$work/VIRT.term.exit")" = 139 ] || fail "terminal: exit code $(cat "$work/VIRT.term.exit")"
  grep -qF "VIRT:$spark: write at byte 70,000 of Virt" "$work/VIRT.term.err" ||
    fail "terminal: the report is not on standard error: $(cat "$work/VIRT.term.err")"
  [ "$(pane display-message -p -t VIRT '#{alternate_on}')" = 0 ] || fail "terminal: still in the alternate screen"
else
  fail "terminal: the program did not end"
fi

# The catalogue's own process: a fault signal sent to it is reported, after
# the terminal is back, and ends it as the signal does.
in_terminal CATALOGUE "'$vzt' --terminal"
until_true 30 bash -c "pane() { tmux -L '$tmux_server' \"\$@\"; }; pane capture-pane -p -t CATALOGUE | grep -q 'VZT'" ||
  fail "catalogue: it did not start"
pid=$(pane list-panes -t CATALOGUE -F '#{pane_pid}')
vzt_pid=$(pgrep -P "$pid" -x vzt || true)
if [ -n "$vzt_pid" ]; then
  kill -SEGV "$vzt_pid"
  until_true 30 ended CATALOGUE || fail "catalogue: it did not end"
  [ "$(cat "$work/CATALOGUE.term.exit")" = 139 ] || fail "catalogue: exit code $(cat "$work/CATALOGUE.term.exit")"
  grep -qx "segmentation fault (a signal sent to the program)" "$work/CATALOGUE.term.err" ||
    fail "catalogue: said '$(cat "$work/CATALOGUE.term.err")'"
  [ "$(pane display-message -p -t CATALOGUE '#{alternate_on}')" = 0 ] || fail "catalogue: still in the alternate screen"
else
  fail "catalogue: no vzt process under the pane"
fi

[ "$failed" -eq 0 ] && echo "${#cases[@]} mistakes reported with their lines"
exit "$failed"
