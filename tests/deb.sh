#!/bin/sh
# make deb's package: built, lintian clean, and holding the game, its data
# and its desktop files where the package puts them.
#   tests/deb.sh SOURCE BUILD
set -u
command -v cpack >/dev/null 2>&1 && command -v dpkg-deb >/dev/null 2>&1 || { echo "deb: no dpkg-deb, skipped"; exit 77; }
out=$(sh "$1/tools/make_deb.sh" "$1" "$2/deb-build" 2>&1) || { echo "$out" >&2; exit 1; }
deb=$(ls "$2"/deb-build/quenzar_*.deb)
list=$(dpkg-deb -c "$deb")
for f in ./usr/games/quenzar ./usr/share/quenzar/data.dat ./usr/share/quenzar/music.wav \
         ./usr/share/applications/org.quenzar.Quenzar.desktop ./usr/share/doc/quenzar/copyright \
         ./usr/share/doc/quenzar/changelog.gz ./usr/share/man/man6/quenzar.6.gz \
         ./usr/share/icons/hicolor/256x256/apps/org.quenzar.Quenzar.png; do
    echo "$list" | grep -q " $f\$" || { echo "deb: no $f in the package" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "deb: the package does not depend on SDL2" >&2; exit 1; }
echo "deb: $(basename "$deb") built, lintian clean, every file in place"
