#!/bin/sh
# The Debian source and binary packages, built by dpkg-buildpackage from a
# copy of the source in a folder of their own, and checked by lintian.
#   tools/make_deb.sh SOURCE OUT
# writes OUT/quenzar_VERSION_ARCH.deb, quenzar-server_VERSION_ARCH.deb, their
# -dbgsym packages, quenzar-data_VERSION_all.deb, the source package (.dsc,
# .tar.xz) and the .changes and .buildinfo of each;
# lintian --pedantic --display-info must find nothing to say.
set -eu
source=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
jobs=${JOBS:-$(nproc)}
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -SVersion)
tree="$out/quenzar-$version"
rm -rf "$tree" "$out"/quenzar_* "$out"/quenzar-*_*
sh "$source/tools/copy_source.sh" "$source" "$tree"
cd "$tree"
dpkg-buildpackage -us -uc -S
dpkg-buildpackage -us -uc -b -J"$jobs"
cd "$out"
rm -rf "$tree"
# Every tag but the experimental ones fails the package: errors, warnings,
# information and pedantic notes alike.
report=$(lintian --pedantic --display-info --tag-display-limit 0 quenzar_"$version"_*.changes 2>&1 |
         grep -v -e 'running with root privileges' -e '^X: ' || true)
[ -z "$report" ] || { echo "$report"; echo "make_deb: lintian is not clean" >&2; exit 1; }
echo "make_deb: $(ls "$out"/*.deb "$out"/*.dsc | tr '\n' ' ')"
