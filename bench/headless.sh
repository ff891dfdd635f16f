#!/bin/sh
# Frames a second of quenzar-headless on a long busy game (bench/busy.txt),
# and the time from the exec to the end of an empty script (the start-up,
# the first frame and the exit), this build against the build of BASE, the
# commit before the headless game was made faster, run turn about so that
# both see the same machine.
#
#   bench/headless.sh [BUILD] [ROUNDS]     BUILD defaults to build/, 5 rounds
#
# The base is checked out and built once, in BUILD/bench-base/.
set -eu
BASE=10d3613
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
rounds=${2:-5}
base="$build/bench-base"
if [ ! -x "$base/build/quenzar-headless" ]; then
    rm -rf "$base"
    git -C "$here/.." worktree add -f --detach "$base" "$BASE" >/dev/null 2>&1 || {
        git -C "$here/.." worktree prune; git -C "$here/.." worktree add -f --detach "$base" "$BASE" >/dev/null; }
    cmake -S "$base" -B "$base/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$base/build" -j "$(nproc)" --target quenzar-headless >/dev/null
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ln -s "$build"/data/* "$dir/"
frames=$(grep -o '^frames [0-9]*' "$here/busy.txt" | awk '{n += $2} END {print n}')
best() { # the fastest of the rounds so far, in ms
    awk -v t="$2" -v b="${1:-0}" 'BEGIN {print (b == 0 || t < b) ? t : b}'
}
# Runs SCRIPT with both builds, turn about, ROUNDS times; the best time of
# each in microseconds, as "base this".
race() { # SCRIPT ROUNDS
    old=0 now=0
    for i in $(seq "$2"); do
        for which in base this; do
            exe="$build/quenzar-headless"
            [ "$which" = base ] && exe="$base/build/quenzar-headless"
            t0=$(date +%s%N)
            "$exe" --dir "$dir" --script "$1" >/dev/null
            t=$(( ($(date +%s%N) - t0) / 1000 ))
            if [ "$which" = base ]; then old=$(best "$old" "$t"); else now=$(best "$now" "$t"); fi
        done
    done
    echo "$old $now"
}
set -- $(race "$here/busy.txt" "$rounds")
old=$(($1 / 1000)) now=$(($2 / 1000))
echo > "$dir/empty.txt"
set -- $(race "$dir/empty.txt" $((rounds * 4)))
startOld=$1 startNow=$2
awk -v a="$startOld" -v b="$startNow" 'BEGIN {
    printf "headless, from the exec to the end of an empty script, best of the rounds:\n"
    printf "  base %s   %6.1f ms\n", "'"$BASE"'", a / 1000
    printf "  this build  %6.1f ms  (%.2f times as fast)\n", b / 1000, a / b
}'
awk -v f="$frames" -v a="$old" -v b="$now" 'BEGIN {
    printf "headless, %d frames of a busy game, best of the rounds:\n", f
    printf "  base %s   %6d ms  %7.0f frames a second\n", "'"$BASE"'", a, f * 1000 / a
    printf "  this build  %6d ms  %7.0f frames a second  (%.2f times the base)\n", b, f * 1000 / b, a / b
}'
