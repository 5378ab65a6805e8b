# Sourced by the install tests, with the build folder as $1: the build
# installed into a scratch prefix ($work/prefix, its $vzt and $cc), removed
# at the end after the test's own cleanup (a test that starts anything
# defines cleanup() after sourcing this); fail to note a failure and go on,
# until_true to wait for something.
build=$(cd "$1" && pwd)
work=$(mktemp -d)
cleanup() { :; }
trap 'cleanup; rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
vzt="$work/prefix/bin/vzt"
cc="$work/prefix/bin/vzt-cc"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# until_true SECONDS COMMAND...: runs COMMAND until it succeeds, at most SECONDS.
until_true() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
