#!/bin/sh
# make deb's packages: built by dpkg-buildpackage, lintian clean, the
# programs hardened and stripped with their debugging symbols in the -dbgsym
# packages, every file where its package puts it, the server's unit clean
# by systemd's check, and quenzar-levels finding the data packaged apart.
#   tests/deb.sh SOURCE BUILD
set -u
for tool in dpkg-buildpackage dh lintian readelf; do
    command -v $tool >/dev/null 2>&1 || { echo "deb: no $tool, skipped"; exit 77; }
done
fail() { echo "deb: $*" >&2; exit 1; }
out="$2/deb-build"
log=$(JOBS=4 sh "$1/tools/make_deb.sh" "$1" "$out" 2>&1) || { echo "$log" | tail -40 >&2; fail "make_deb failed"; }
package() { ls "$out/$1"_*.deb; }
[ -f "$(ls "$out"/quenzar_*.dsc)" ] && [ -f "$(ls "$out"/quenzar_*.tar.xz)" ] || fail "no source package"
# holds PACKAGE FILE...: each file in that package.
holds() {
    list=$(dpkg-deb -c "$(package "$1")") || fail "no package $1"
    name=$1
    shift
    for f in "$@"; do
        echo "$list" | grep -q " ./$f\$" || fail "no /$f in $name"
    done
}
holds quenzar usr/games/quenzar usr/games/quenzar-levels usr/share/man/man6/quenzar-levels.6.gz \
    usr/share/doc/quenzar/examples/pack.txt usr/share/applications/org.quenzar.Quenzar.desktop \
    usr/share/metainfo/org.quenzar.Quenzar.metainfo.xml usr/share/doc/quenzar/copyright \
    usr/share/doc/quenzar/changelog.gz usr/share/man/man6/quenzar.6.gz \
    usr/share/icons/hicolor/256x256/apps/org.quenzar.Quenzar.png
holds quenzar-data usr/share/quenzar/data.dat usr/share/quenzar/music.wav usr/share/doc/quenzar-data/copyright
holds quenzar-server usr/sbin/quenzar-server usr/libexec/quenzar-server/quenzar-replay \
    usr/libexec/quenzar-server/quenzar-prove \
    lib/systemd/system/quenzar-server.service usr/share/man/man8/quenzar-server.8.gz \
    usr/share/doc/quenzar-server/server.md.gz usr/share/doc/quenzar-server/copyright
dpkg-deb -f "$(package quenzar)" Depends | grep -q libsdl2 || fail "the game's package does not depend on SDL2"
# The server's package is for a machine without a screen: the game's data,
# never SDL.
depends=$(dpkg-deb -f "$(package quenzar-server)" Depends)
echo "$depends" | grep -q 'quenzar-data (= ' || fail "quenzar-server does not depend on quenzar-data: $depends"
echo "$depends" | grep -q -e libsdl2 -e 'quenzar (' && fail "quenzar-server depends on the game or SDL: $depends"
[ "$(dpkg-deb -f "$(package quenzar-data)" Architecture)" = all ] || fail "quenzar-data is not for every architecture"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for p in quenzar quenzar-data quenzar-server; do dpkg-deb -x "$(package $p)" "$tree/bin"; done
for p in quenzar-dbgsym quenzar-server-dbgsym; do dpkg-deb -x "$(package $p)" "$tree/dbg"; done
# Debian's hardening: a position-independent executable, relro with every
# symbol bound at start, the stack protector and fortified functions; then
# stripped, its symbols in a -dbgsym package under its build-id.
for program in games/quenzar games/quenzar-levels sbin/quenzar-server libexec/quenzar-server/quenzar-replay \
               libexec/quenzar-server/quenzar-prove; do
    game="$tree/bin/usr/$program"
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
    [ -f "$debug" ] || fail "no -dbgsym package has symbols for $program, build-id $id"
    readelf -SW "$debug" 2>/dev/null | grep -q '\.debug_info' || fail "the -dbgsym file for $program holds no debugging information"
done
game="$tree/bin/usr/games/quenzar"
"$game" --version | grep -q '^quenzar ' || fail "the packaged game does not answer --version"
# The packaged quenzar-levels, from another folder, with the data packaged beside it.
out=$(cd "$tree" && bin/usr/games/quenzar-levels check bin/usr/share/doc/quenzar/examples/pack.txt 2>"$tree/levels.err") &&
    [ ! -s "$tree/levels.err" ] || fail "the packaged quenzar-levels check failed: $out $(head -3 "$tree/levels.err")"
# The packaged unit, clean by systemd's own check, its program as packaged.
unit="$tree/bin/lib/systemd/system/quenzar-server.service"
grep -qx 'ExecStart=/usr/sbin/quenzar-server' "$unit" || fail "the packaged unit does not start /usr/sbin/quenzar-server"
for setting in DynamicUser=yes StateDirectory=quenzar-server ProtectSystem=strict NoNewPrivileges=yes PrivateTmp=yes \
               'SystemCallFilter=@system-service'; do
    grep -qx "$setting" "$unit" || fail "the packaged unit has no $setting"
done
if command -v systemd-analyze >/dev/null 2>&1; then
    sed "s|^ExecStart=/usr/|ExecStart=$tree/bin/usr/|" "$unit" >"$tree/quenzar-server.service"
    report=$(systemd-analyze verify --man=no "$tree/quenzar-server.service" 2>&1) || fail "systemd-analyze verify: $report"
fi
report=$(sh "$1/tests/server/installed.sh" "$tree/bin/usr/sbin/quenzar-server" 2>&1) || fail "the packaged server: $report"
echo "deb: $(cd "$out" && ls *.deb | tr '\n' ' ')built, lintian clean, hardened, stripped, every file in place"
