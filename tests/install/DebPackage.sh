#!/usr/bin/env bash
# Builds the Debian packages, unpacks them into a fresh root (no dpkg
# database touched) and runs the catalogue from there, from another
# directory, so the installed archive in share/vzt is the one found.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
shopt -s nullglob
runtime=("$work"/pkg/vzt_*.deb)
dev=("$work"/pkg/vzt-dev_*.deb)
[ ${#runtime[@]} -eq 1 ] && [ ${#dev[@]} -eq 1 ] || { echo "FAIL: packages: $(ls "$work/pkg")"; exit 1; }
depends=$(dpkg-deb -f "${runtime[0]}" Depends)
case "$depends" in
  *libsdl2*) ;;
  *) echo "FAIL: vzt depends on '$depends', not on SDL2's package"; exit 1 ;;
esac
dpkg-deb -x "${runtime[0]}" "$work/root"
dpkg-deb -x "${dev[0]}" "$work/root"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
entries=$("$work/root/usr/bin/vzt" --list | wc -l)
[ "$entries" -ge 6 ] || { echo "FAIL: vzt --list gave $entries entries"; exit 1; }
"$work/root/usr/bin/vzt" --render FIRE --frame 2 --png fire.png
[ "$(head -c 8 fire.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  { echo "FAIL: fire.png is not a PNG"; exit 1; }
# The source window finds the installed archive: F2 saves FIRE here.
"$work/root/usr/bin/vzt" --headless --keys "Enter Enter Down Tab Tab Enter F2 Esc"
[ -s FIRE ] || { echo "FAIL: no source saved from the installed archive"; exit 1; }
for f in usr/share/applications/vzt.desktop usr/share/man/man1/vzt.1.gz usr/include/vzt/DEMOVGA.h \
         usr/bin/vzt-cc; do
  [ -e "$work/root/$f" ] || [ -e "$work/root/${f%.gz}" ] || { echo "FAIL: $f missing"; exit 1; }
done
echo "packages $(basename "${runtime[0]}") and $(basename "${dev[0]}") run from a fresh root"
