#!/bin/sh
# Builds the Debian package of the game for /usr and checks it with lintian.
#   tools/make_deb.sh SOURCE BUILD      writes BUILD/quenzar_VERSION_ARCH.deb
set -eu
source=$(cd "$1" && pwd)
build=$2
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DQUENZAR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/quenzar_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quenzar_*.deb)
# Errors fail the package; lintian's own warning about root is not one.
if command -v lintian >/dev/null 2>&1; then
    report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
    [ -z "$report" ] || { echo "$report"; echo "make_deb: lintian is not clean" >&2; exit 1; }
fi
echo "make_deb: $deb"
