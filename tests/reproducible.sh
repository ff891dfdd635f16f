#!/bin/sh
# Two builds of the same source, made as differently as two builders'
# machines may be (the folder, the time, the time zone, the locale, the
# umask, the number of jobs, the home folder, the host name), give the same
# bytes: the Debian packages, the tree make install makes and the browser
# build.
#   tests/reproducible.sh SOURCE
set -u
source=$(cd "${1:?usage: reproducible.sh SOURCE}" && pwd)
for tool in dpkg-buildpackage dh faketime; do
    command -v $tool >/dev/null 2>&1 || { echo "reproducible: no $tool, skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-repro.XXXXXX")
trap 'rm -rf "$work"' EXIT
web=$(command -v emcc >/dev/null 2>&1 && echo yes)

# build NAME FOLDER TZ LOCALE UMASK JOBS [COMMAND...]: the packages into
# FOLDER/deb, make install into FOLDER/stage, the browser build into
# FOLDER/src/build-web, each step run under COMMAND where given.
build() {
    name=$1 dir=$2 tz=$3 locale=$4 mask=$5 jobs=$6
    shift 6
    mkdir -p "$dir/home"
    sh "$source/tools/copy_source.sh" "$source" "$dir/src"
    (
        cd "$dir/src" || exit 1
        umask "$mask"
        unset SOURCE_DATE_EPOCH
        export TZ="$tz" LC_ALL="$locale" LANG="$locale" HOME="$dir/home" JOBS="$jobs"
        "$@" sh tools/make_deb.sh . "$dir/deb" &&
        "$@" make --no-print-directory install BUILD=build JOBS="$jobs" DESTDIR="$dir/stage" &&
        if [ -n "$web" ]; then "$@" make --no-print-directory web-only BUILD=build WEB_BUILD=build-web JOBS="$jobs"; fi
    ) >"$work/$name.log" 2>&1 || { grep -m5 -B2 -A3 -e "error:" -e "Error [0-9]" "$work/$name.log" >&2; tail -5 "$work/$name.log" >&2; echo "reproducible: build $name failed" >&2; return 1; }
}
other_locale=fr_CH.UTF-8
locale -a 2>/dev/null | grep -qi '^fr_CH.utf8$' || echo "reproducible: no $other_locale locale installed: only LC_ALL changes"
build first "$work/a" Etc/GMT+12 C.UTF-8 022 4 &
first=$!
# The second on a clock 397 days ahead, under another host name where a
# namespace of its own can be had.
namespace=$(unshare --uts true 2>/dev/null && echo yes)
[ -n "$namespace" ] || echo "reproducible: no namespace of its own: the same host name in both builds"
second_machine() {
    if [ -n "$namespace" ]; then
        unshare --uts sh -c 'hostname quenzar-second-builder && exec "$@"' sh faketime -f +397d "$@"
    else
        faketime -f +397d "$@"
    fi
}
build second "$work/second/folder/b" Pacific/Kiritimati "$other_locale" 002 3 second_machine &
second=$!
wait $first
ok=$?
wait $second && [ $ok -eq 0 ] || exit 1

# The builds were as different as they were meant to be: the packages say
# when and with which locale they were built.
stamp() { date -d "$(sed -n 's/^Build-Date: //p' "$1"/deb/quenzar_*_*.buildinfo | head -1)" +%s; }
info() { cat "$1"/deb/*.buildinfo; }
[ $(($(stamp "$work/second/folder/b") - $(stamp "$work/a"))) -gt $((300 * 86400)) ] ||
    { echo "reproducible: the second build's clock was not a year ahead" >&2; exit 1; }
info "$work/second/folder/b" | grep -q "LANG=\"$other_locale\"" && info "$work/a" | grep -q 'LANG="C.UTF-8"' ||
    { echo "reproducible: the builds' locales were not the ones given" >&2; exit 1; }

failed=0
differ() { # WHAT A B
    echo "reproducible: $1 differs between the two builds" >&2
    if command -v diffoscope >/dev/null 2>&1; then
        diffoscope --text - "$2" "$3" 2>&1 | head -150 >&2
    else
        cmp "$2" "$3" >&2
    fi
    failed=1
}
a="$work/a" b="$work/second/folder/b"
for deb in "$a"/deb/*.deb; do
    cmp -s "$deb" "$b/deb/${deb##*/}" || differ "${deb##*/}" "$deb" "$b/deb/${deb##*/}"
done
# The installed tree: the same files with the same modes, the same bytes.
listing() { (cd "$1" && find . -printf '%M %p %l\n' | LC_ALL=C sort); }
[ "$(listing "$a/stage")" = "$(listing "$b/stage")" ] ||
    { echo "reproducible: make install's files or modes differ:" >&2
      diff "$(listing "$a/stage" > "$work/a.list"; echo "$work/a.list")" \
           "$(listing "$b/stage" > "$work/b.list"; echo "$work/b.list")" >&2; failed=1; }
for f in $(cd "$a/stage" && find . -type f); do
    cmp -s "$a/stage/$f" "$b/stage/$f" || differ "the installed $f" "$a/stage/$f" "$b/stage/$f"
done
# What the browser build made: its folder but CMake's own files and the
# libraries that went into the programs.
if [ -n "$web" ]; then
    for f in $(cd "$a/src/build-web" && find . -path ./CMakeFiles -prune -o -type f ! -name CMakeCache.txt \
                   ! -name Makefile ! -name '*.cmake' ! -name '*.a' -print); do
        cmp -s "$a/src/build-web/$f" "$b/src/build-web/$f" || differ "the browser build's $f" "$a/src/build-web/$f" "$b/src/build-web/$f"
    done
else
    echo "reproducible: no emscripten, the browser build not compared"
fi
[ $failed -eq 0 ] || exit 1
echo "reproducible: $(ls "$a"/deb/*.deb | wc -l) packages, $(cd "$a/stage" && find . -type f | wc -l) installed files${web:+ and the browser build} the same bytes in both builds"
