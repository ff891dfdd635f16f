#!/bin/sh
# Frames a second of quenzar-headless on a long busy game (bench/busy.txt),
# and the time from the exec to the end of an empty script (the start-up,
# the first frame and the exit), against floors measured in the same run by
# quenzar_bench: one copy of a 640 x 480 screen of 32-bit pixels, and a world
# step of play without drawing.
#
#   bench/headless.sh [BUILD] [ROUNDS]     BUILD defaults to build/, 5 rounds
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
rounds=${2:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ln -s "$build"/data/* "$dir/"
frames=$(grep -o '^frames [0-9]*' "$here/busy.txt" | awk '{n += $2} END {print n}')
best() { # the fastest of the rounds so far
    awk -v t="$2" -v b="${1:-0}" 'BEGIN {print (b == 0 || t < b) ? t : b}'
}
# The best time of SCRIPT over ROUNDS runs, in microseconds.
race() { # SCRIPT ROUNDS
    fastest=0
    for i in $(seq "$2"); do
        t0=$(date +%s%N)
        "$build/quenzar-headless" --dir "$dir" --script "$1" >/dev/null
        fastest=$(best "$fastest" $(( ($(date +%s%N) - t0) / 1000 )))
    done
    echo "$fastest"
}
# The floors, in nanoseconds, from the ratio table quenzar_bench prints.
floors=$("$build/quenzar_bench" --benchmark_filter='BM_ScreenCopy32|BM_BusyWorldStep' 2>/dev/null)
floor() { echo "$floors" | awk -v n="$1" '$1 == n && $NF == "ns" {print $(NF - 1)}'; }
copy=$(floor BM_ScreenCopy32)
step=$(floor BM_BusyWorldStep)
busy=$(race "$here/busy.txt" "$rounds")
echo > "$dir/empty.txt"
start=$(race "$dir/empty.txt" $((rounds * 4)))
awk -v s="$start" -v c="$copy" 'BEGIN {
    printf "headless, from the exec to the end of an empty script, best of the rounds:\n"
    printf "  %6.1f ms  (%.0f screen copies)\n", s / 1000, s * 1000 / c
}'
awk -v f="$frames" -v b="$busy" -v c="$copy" -v w="$step" 'BEGIN {
    ns = b * 1000 / f
    printf "headless, %d frames of a busy game, best of the rounds:\n", f
    printf "  %6d ms  %7.0f frames a second\n", b / 1000, f * 1000000 / b
    printf "  a frame %.0f ns: %.2f screen copies (%.0f ns), %.0f world steps without drawing (%.1f ns)\n", ns, ns / c, c, ns / w, w
}'
