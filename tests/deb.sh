#!/bin/sh
# make deb's packages: built by dpkg-buildpackage, lintian clean, the game
# and quenzar-levels hardened and stripped with their debugging symbols in
# quenzar-dbgsym, every file where the package puts it, and quenzar-levels
# finding the data packaged with it.
#   tests/deb.sh SOURCE BUILD
set -u
for tool in dpkg-buildpackage dh lintian readelf; do
    command -v $tool >/dev/null 2>&1 || { echo "deb: no $tool, skipped"; exit 77; }
done
fail() { echo "deb: $*" >&2; exit 1; }
out="$2/deb-build"
log=$(JOBS=4 sh "$1/tools/make_deb.sh" "$1" "$out" 2>&1) || { echo "$log" | tail -40 >&2; fail "make_deb failed"; }
deb=$(ls "$out"/quenzar_*.deb)
dbgsym=$(ls "$out"/quenzar-dbgsym_*.deb)
[ -f "$(ls "$out"/quenzar_*.dsc)" ] && [ -f "$(ls "$out"/quenzar_*.tar.xz)" ] || fail "no source package"
list=$(dpkg-deb -c "$deb")
for f in ./usr/games/quenzar ./usr/games/quenzar-levels ./usr/share/man/man6/quenzar-levels.6.gz \
         ./usr/share/doc/quenzar/examples/pack.txt ./usr/share/quenzar/data.dat ./usr/share/quenzar/music.wav \
         ./usr/share/applications/org.quenzar.Quenzar.desktop ./usr/share/metainfo/org.quenzar.Quenzar.metainfo.xml \
         ./usr/share/doc/quenzar/copyright ./usr/share/doc/quenzar/changelog.gz ./usr/share/man/man6/quenzar.6.gz \
         ./usr/share/icons/hicolor/256x256/apps/org.quenzar.Quenzar.png; do
    echo "$list" | grep -q " $f\$" || fail "no $f in the package"
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree/bin"
dpkg-deb -x "$dbgsym" "$tree/dbg"
# Debian's hardening: a position-independent executable, relro with every
# symbol bound at start, the stack protector and fortified functions; then
# stripped, its symbols in the -dbgsym package under its build-id.
for program in quenzar quenzar-levels; do
    game="$tree/bin/usr/games/$program"
    readelf -h "$game" | grep -q 'Type:.*DYN' || fail "$program is not position-independent"
    readelf -lW "$game" | grep -q GNU_RELRO || fail "$program has no relro"
    readelf -dW "$game" | grep -q 'FLAGS.*NOW' || fail "the symbols of $program are not bound at start (bindnow)"
    syms=$(readelf --dyn-syms -W "$game")
    echo "$syms" | grep -q __stack_chk_fail || fail "$program has no stack protector"
    echo "$syms" | grep -q '__[a-z]*_chk@' || fail "$program calls no fortified function"
    readelf -SW "$game" | grep -q -e '\.symtab' -e '\.debug_' && fail "$program is not stripped"
    id=$(readelf -nW "$game" | sed -n 's/.*Build ID: *//p')
    [ -n "$id" ] || fail "$program has no build-id"
    debug="$tree/dbg/usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug"
    [ -f "$debug" ] || fail "quenzar-dbgsym has no symbols for $program, build-id $id"
    readelf -SW "$debug" 2>/dev/null | grep -q '\.debug_info' || fail "quenzar-dbgsym's file for $program holds no debugging information"
done
game="$tree/bin/usr/games/quenzar"
"$game" --version | grep -q '^quenzar ' || fail "the packaged game does not answer --version"
# The packaged quenzar-levels, from another folder, with the data packaged beside it.
out=$(cd "$tree" && bin/usr/games/quenzar-levels check bin/usr/share/doc/quenzar/examples/pack.txt 2>"$tree/levels.err") &&
    [ ! -s "$tree/levels.err" ] || fail "the packaged quenzar-levels check failed: $out $(head -3 "$tree/levels.err")"
echo "deb: $(basename "$deb") and $(basename "$dbgsym") built, lintian clean, hardened, stripped, every file in place"
