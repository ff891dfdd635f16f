#!/bin/sh
# make install into a scratch DESTDIR: every file where it belongs, the
# programs stripped, the manual pages and the server's unit naming the
# prefix, the desktop entry, the AppStream file and the unit clean by their
# validators, the installed programs answering; then make uninstall leaves
# nothing behind.
#   tests/install.sh BUILD
set -u
build=$(cd "${1:?usage: install.sh BUILD}" && pwd)
dest=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-install.XXXXXX")
trap 'rm -rf "$dest"' EXIT
fail() { echo "install: $*" >&2; exit 1; }
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
(umask 022 && DESTDIR="$dest" cmake --install "$build" --strip >/dev/null) || fail "cmake --install failed"
root="$dest$prefix"
for f in "$build"/data/*; do
    [ -f "$root/share/quenzar/${f##*/}" ] || fail "no $prefix/share/quenzar/${f##*/}"
done
for f in games/quenzar games/quenzar-levels share/applications/org.quenzar.Quenzar.desktop \
         share/metainfo/org.quenzar.Quenzar.metainfo.xml share/man/man6/quenzar.6.gz \
         share/man/man6/quenzar-levels.6.gz share/doc/quenzar/copyright share/doc/quenzar/LICENSE \
         sbin/quenzar-server libexec/quenzar-server/quenzar-replay libexec/quenzar-server/quenzar-prove \
         lib/systemd/system/quenzar-server.service \
         share/man/man8/quenzar-server.8.gz; do
    [ -f "$root/$f" ] || fail "no $prefix/$f"
done
for size in 16 24 32 48 64 128 256; do
    icon="$root/share/icons/hicolor/${size}x$size/apps/org.quenzar.Quenzar.png"
    [ -f "$icon" ] || fail "no icon at $size"
    # The PNG's own width and height, bytes 16 to 23.
    wh=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
    [ "$wh" = "${size}x$size" ] || fail "the $size icon is $wh"
done
for program in games/quenzar games/quenzar-levels sbin/quenzar-server libexec/quenzar-server/quenzar-replay \
               libexec/quenzar-server/quenzar-prove; do
    [ -x "$root/$program" ] || fail "$program is not executable"
    readelf -SW "$root/$program" | grep -q -e '\.symtab' -e '\.debug_' && fail "$program is not stripped"
done
for page in man6/quenzar.6 man6/quenzar-levels.6 man8/quenzar-server.8; do
    zcat "$root/share/man/$page.gz" | grep -q "^\.I $prefix/share/quenzar/\$" ||
        fail "the manual page $page does not name $prefix/share/quenzar/"
done
zcat "$root/share/man/man8/quenzar-server.8.gz" | grep -q "^\.I $prefix/libexec/quenzar-server/\$" ||
    fail "the manual page of quenzar-server does not name its workers' folder $prefix/libexec/quenzar-server/"
unit="$root/lib/systemd/system/quenzar-server.service"
grep -qx "ExecStart=$prefix/sbin/quenzar-server" "$unit" || fail "the unit does not start $prefix/sbin/quenzar-server"
if command -v systemd-analyze >/dev/null 2>&1; then
    # Its program as staged, since nothing is installed in the prefix itself.
    staged="$dest/verify/quenzar-server.service"
    mkdir -p "${staged%/*}"
    sed "s|^ExecStart=$prefix/|ExecStart=$root/|" "$unit" >"$staged"
    out=$(systemd-analyze verify --man=no "$staged" 2>&1) || fail "systemd-analyze verify: $out"
    rm -r "${staged%/*}"
fi
out=$(sh "$source/tests/server/installed.sh" "$root/sbin/quenzar-server" 2>&1) || fail "the installed server: $out"
"$root/games/quenzar" --version | grep -q '^quenzar ' || fail "the installed game does not answer --version"
# The pack maker's tool, started from a folder holding no data, proves the
# installed example pack with the data installed with it: data it did not
# find is said on standard error, and what it wrote into the data folder
# would be left behind by make uninstall below.
away=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-away.XXXXXX")
out=$(cd "$away" && "$root/games/quenzar-levels" check "$root/share/doc/quenzar/example-pack.txt" 2>"$dest/levels.err")
status=$?
rm -rf "$away"
err=$(cat "$dest/levels.err")
rm -f "$dest/levels.err"
[ $status -eq 0 ] && [ -z "$err" ] || fail "the installed quenzar-levels check gave status $status: $out $(echo "$err" | head -3)"
echo "$out" | grep -q '^level 3: winnable in [0-9]* frames$' || fail "the installed quenzar-levels check said: $out"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$root/share/applications/org.quenzar.Quenzar.desktop" || fail "the desktop entry"
fi
if command -v appstreamcli >/dev/null 2>&1; then
    out=$(appstreamcli validate --no-net --pedantic "$root/share/metainfo/org.quenzar.Quenzar.metainfo.xml" 2>&1) \
        || fail "the AppStream file: $out"
fi
files=$(grep -c . "$build/install_manifest.txt")
out=$(make -C "$source" --no-print-directory uninstall BUILD="$build" DESTDIR="$dest") || fail "make uninstall failed: $out"
echo "$out" | tail -1 | grep -qx "uninstall: $files removed, 0 not there" || fail "make uninstall said: $(echo "$out" | tail -3)"
# Again, or into another DESTDIR: nothing is there, and it says so.
for again in "$dest" "$dest/mistyped"; do
    out=$(make -C "$source" --no-print-directory uninstall BUILD="$build" DESTDIR="$again" 2>&1) &&
        fail "make uninstall with nothing in $again gave status 0"
    [ "$(echo "$out" | grep -c '^removed ')" -eq 0 ] || fail "make uninstall with nothing in $again said it removed files"
    echo "$out" | grep -q "^not there: $again$prefix/games/quenzar$" || fail "make uninstall in $again: $(echo "$out" | head -3)"
    echo "$out" | grep -q "^uninstall: 0 removed, $files not there$" || fail "make uninstall in $again: $(echo "$out" | tail -2)"
done
left=$(find "$dest" ! -type d)
[ -z "$left" ] || fail "make uninstall left $left"
[ -d "$root/share/quenzar" ] || [ -d "$root/share/doc/quenzar" ] || [ -d "$root/libexec/quenzar-server" ] &&
    fail "make uninstall left the game's folders"
echo "install: every file in place under $prefix, validators clean, all gone after make uninstall"
