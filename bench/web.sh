#!/bin/sh
# What the game costs compiled to WebAssembly against the native build: the
# long busy game of bench/busy.txt through quenzar-headless of BUILD and
# through build-web/quenzar-headless.js under Node.js (the JavaScript engine
# of Chromium), turn about, the best of the rounds each. The runner's time
# is the game's own (no canvas, no window); what the page adds to a frame,
# the web test prints (tests/web/web_test.mjs).
#
#   bench/web.sh [BUILD] [ROUNDS]     BUILD defaults to build/, 3 rounds
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
rounds=${2:-3}
wasm="$here/../build-web/quenzar-headless.js"
[ -f "$wasm" ] || { echo "bench/web.sh: no $wasm: make web first" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for f in data.dat tada.wav blast.wav kill.wav win.wav music.wav pickup.wav mdeat.wav; do
    ln -s "$build/$f" "$dir/$f"
done
frames=$(grep -o '^frames [0-9]*' "$here/busy.txt" | awk '{n += $2} END {print n}')
native=0 web=0
best() { awk -v t="$2" -v b="$1" 'BEGIN {print (b == 0 || t < b) ? t : b}'; }
for i in $(seq "$rounds"); do
    for which in native web; do
        rm -f "$dir/hiscores.dat"  # each round starts from the same table
        t0=$(date +%s%N)
        if [ "$which" = native ]; then
            "$build/quenzar-headless" --dir "$dir" --script "$here/busy.txt" >/dev/null
        else
            node "$wasm" --dir "$dir" --script "$here/busy.txt" >/dev/null
        fi
        t=$(( ($(date +%s%N) - t0) / 1000000 ))
        if [ "$which" = native ]; then native=$(best "$native" "$t"); else web=$(best "$web" "$t"); fi
    done
done
awk -v f="$frames" -v a="$native" -v b="$web" 'BEGIN {
    printf "headless, %d frames of a busy game, best of the rounds:\n", f
    printf "  native        %6d ms  %6.3f ms a frame\n", a, a / f
    printf "  WebAssembly   %6d ms  %6.3f ms a frame  (%.2f times the native time)\n", b, b / f, b / a
}'
