#!/usr/bin/env bash
# vzt-cc as a learner meets it: installed under a prefix with a space in it,
# given sources under hostile names, in UTF-8 as an editor may save them, and
# with another C++ compiler.  Every name must reach the tools as a file.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/pre fix"
cmake --install "$build" --prefix "$prefix" >/dev/null
vzt="$prefix/bin/vzt"
cc="$prefix/bin/vzt-cc"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

mkdir "$work/src" && cd "$work/src"
"$vzt" --headless --keys "Enter Enter Down Tab Tab Enter F2 Esc"
[ -f FIRE ] || { echo "FAIL: F2 did not save FIRE"; exit 1; }
"$vzt" --render FIRE --frame 60 --raw "$work/want.raw"

# builds NAME OUTPUT [ARGS...]: vzt-cc ARGS builds OUTPUT, whose frame 60 is
# the catalogue's.
builds() {
  local name=$1 output=$2
  shift 2
  if ! "$cc" "$@" > "$work/log" 2>&1; then fail "$name: vzt-cc failed: $(cat "$work/log")"; return; fi
  if ! "$output" --frame 60 --raw "$work/got.raw"; then fail "$name: $output did not run"; return; fi
  cmp -s "$work/got.raw" "$work/want.raw" || fail "$name: frame 60 differs from the catalogue's"
}

# A name that is an option or a response file to the compiler.  The response
# file, if read, would make g++ run another program in place of its own.
printf -- '-wrapper /bin/echo,INJECTED\n' > opts
for name in @opts --help -rf -; do
  cp FIRE "./$name"
  builds "$name" "./$name.out" -- "$name"
done
grep -q INJECTED "$work/log" && fail "@opts was read as a response file"
cp FIRE ./-o
builds "-o as the program" "./-o" -o -o -- FIRE

# Clear words for what is no source.
expect_error() {  # what pattern args...
  local what=$1 pattern=$2
  shift 2
  if "$cc" "$@" > "$work/log" 2>&1; then fail "$what: vzt-cc succeeded"; return; fi
  grep -q -- "$pattern" "$work/log" || fail "$what: expected '$pattern', got: $(cat "$work/log")"
}
mkdir adir
expect_error "a directory" "is a directory" adir
expect_error "a missing file" "no such file" missing
expect_error "an option without --" "name it ./-rf" -rf
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  cp FIRE unreadable && chmod 000 unreadable && chmod 755 "$work" "$work/src"
  if setpriv --reuid=65534 --regid=65534 --clear-groups "$cc" unreadable > "$work/log" 2>&1; then
    fail "an unreadable file built"
  fi
  grep -q "cannot be read" "$work/log" || fail "an unreadable file: $(cat "$work/log")"
fi

# The source as an editor saves it, in UTF-8: the same program.
iconv -f CP866 -t UTF-8 FIRE > FIRE8
builds "UTF-8" ./fire8 FIRE8

# Any C++20 compiler: clang reads no code page 866.
if command -v clang++ >/dev/null; then
  CXX=clang++ builds "clang++" ./fire-clang -o fire-clang FIRE
fi

# The compiler speaks of the learner's file and line.
sed '20s/^/oops /' FIRE > BROKEN
expect_error "a broken line" "BROKEN:20:" BROKEN

# Letters an editor replaced by U+FFFD: one line with the file and the line,
# and what to do, not the compiler's noise.
{ head -n 1 FIRE; printf '// \357\277\275\357\277\275\r\n'; tail -n +2 FIRE; } > MANGLED
expect_error "an editor-mangled file" "MANGLED:2: letters here were replaced" MANGLED
[ "$(wc -l < "$work/log")" -eq 1 ] || fail "an editor-mangled file: more than one line: $(cat "$work/log")"

# CXX as the shell splits it: blank is g++ (said so); a first word that is
# an option is refused, and a program of that name on PATH never runs.
CXX=" " builds "a blank CXX" ./fire-blank -o fire-blank FIRE
grep -q "CXX is blank: building with g++" "$work/log" || fail "a blank CXX: no note: $(cat "$work/log")"
CXX="env 'CCACHE_DISABLE=1' g++" builds "CXX of three words" ./fire-words -o fire-words FIRE
mkdir bin && printf '#!/bin/sh\ntouch "%s/ran"\n' "$work" > bin/-std=c++20 && chmod +x bin/-std=c++20
PATH="$work/src/bin:$PATH" CXX="-std=c++20" expect_error "CXX that is an option" "begins with an option" FIRE
[ ! -e "$work/ran" ] || fail "CXX=-std=c++20 ran the program of that name"

# A folder whose name holds a newline and a quote: its #line still reads.
mkdir "$work/src/one
two \"3\""
cp FIRE "$work/src/one
two \"3\"/FIRE"
builds "a newline in the folder's name" "$work/src/one
two \"3\"/fire" "$work/src/one
two \"3\"/FIRE"

[ "$failed" -eq 0 ] && echo "vzt-cc: all cases passed"
exit "$failed"
