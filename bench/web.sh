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
ln -s "$build"/data/* "$dir/"
frames=$(grep -o '^frames [0-9]*' "$here/busy.txt" | awk '{n += $2} END {print n}')
echo > "$dir/empty.txt"
best() { awk -v t="$2" -v b="$1" 'BEGIN {print (b == 0 || t < b) ? t : b}'; }
# Runs SCRIPT with both, turn about, ROUNDS times: the best of each in ms,
# as "native web".
race() { # SCRIPT ROUNDS
    native=0 web=0
    for i in $(seq "$2"); do
        for which in native web; do
            rm -f "$dir/hiscores.dat"  # each round starts from the same table
            t0=$(date +%s%N)
            if [ "$which" = native ]; then
                "$build/quenzar-headless" --dir "$dir" --script "$1" >/dev/null
            else
                node "$wasm" --dir "$dir" --script "$1" >/dev/null
            fi
            t=$(( ($(date +%s%N) - t0) / 1000000 ))
            if [ "$which" = native ]; then native=$(best "$native" "$t"); else web=$(best "$web" "$t"); fi
        done
    done
    echo "$native $web"
}
set -- $(race "$here/busy.txt" "$rounds") $(race "$dir/empty.txt" "$rounds")
# A frame's cost leaves out the start (Node.js compiling the WebAssembly).
awk -v f="$frames" -v a="$1" -v b="$2" -v sa="$3" -v sb="$4" 'BEGIN {
    printf "headless, %d frames of a busy game, best of the rounds (the start alone in brackets):\n", f
    printf "  native        %6d ms (%4d)  %6.3f ms a frame\n", a, sa, (a - sa) / f
    printf "  WebAssembly   %6d ms (%4d)  %6.3f ms a frame  (%.2f times the native cost)\n", b, sb, (b - sb) / f, (b - sb) / (a - sa)
}'
