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
# The catalogue names what builds a saved source, so the package manager
# says it before F4 has to.
[ "$(dpkg-deb -f "${runtime[0]}" Suggests)" = vzt-dev ] ||
  { echo "FAIL: vzt suggests '$(dpkg-deb -f "${runtime[0]}" Suggests)', not vzt-dev"; exit 1; }
# Each package's synopsis is its own, and the long text does not repeat it.
for deb in "${runtime[0]}" "${dev[0]}"; do
  synopsis=$(dpkg-deb -f "$deb" Description | head -n 1)
  second=$(dpkg-deb -f "$deb" Description | sed -n 2p)
  [ "$second" != " $synopsis" ] || { echo "FAIL: $(basename "$deb") repeats its synopsis"; exit 1; }
  case "$second" in "  "*) echo "FAIL: $(basename "$deb"): a long text line starts with two spaces"; exit 1 ;; esac
done
[ "$(dpkg-deb -f "${runtime[0]}" Description | head -n 1)" != "$(dpkg-deb -f "${dev[0]}" Description | head -n 1)" ] ||
  { echo "FAIL: vzt and vzt-dev have one synopsis"; exit 1; }
# lintian, where it is installed, finds nothing beyond what the project has not
# chosen yet (its maintainer's address, a copyright file and a changelog).
if command -v lintian >/dev/null; then
  found=$(lintian --tag-display-limit 0 "${runtime[0]}" "${dev[0]}" 2>/dev/null |
          grep -vE 'bogus-mail-host|no-copyright-file|no-changelog' || true)
  [ -z "$found" ] || { echo "FAIL: lintian: $found"; exit 1; }
fi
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
# The demo base is found by a cross build's pkg-config: its library and
# .pc are in the processor's own folder.
[ -f "$work/root/usr/lib/$(gcc -print-multiarch)/pkgconfig/vzt-demo.pc" ] ||
  { echo "FAIL: vzt-demo.pc is not in lib/$(gcc -print-multiarch)/pkgconfig"; exit 1; }
for f in usr/share/applications/vzt.desktop usr/share/man/man1/vzt.1.gz usr/share/man/man1/vzt-cc.1.gz \
         usr/include/vzt/DEMOVGA.h \
         usr/bin/vzt-cc; do
  [ -e "$work/root/$f" ] || [ -e "$work/root/${f%.gz}" ] || { echo "FAIL: $f missing"; exit 1; }
done
echo "packages $(basename "${runtime[0]}") and $(basename "${dev[0]}") run from a fresh root"
