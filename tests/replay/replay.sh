#!/bin/sh
# Plays every recorded script of tests/replay/ through quenzar-headless and
# compares what it gives (exit status, error lines, dumps, the hash of every
# presented frame) with the expected file beside it. Any change to a frame,
# a sound or a dump fails. After an intended change, rewrite them with
#
#   tests/replay/replay.sh BUILD --record
#
# QUENZAR_HEADLESS="node build-web/quenzar-headless.js" replays them through
# another runner (here the one compiled to WebAssembly), which must give the
# same.
#
# A script's first lines may say how its folder is made:
#   # levels: shipped | showcase    (showcase: levels 48 to 50 from docs/levels)
#   # table: yes                    (the made-up table of hiscores.dat beside them)
#   # args: ...                     (more options for quenzar-headless)
set -u

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: replay.sh BUILD [--record]}" && pwd)
record=${2:-}
headless() {
    if [ -n "${QUENZAR_HEADLESS:-}" ]; then
        # shellcheck disable=SC2086
        $QUENZAR_HEADLESS "$@"
    else
        "$build/quenzar-headless" "$@"
    fi
}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-replay.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/levels"
cp "$here/../../levels/"[0-9][0-9].txt "$scratch/levels/"
cp "$here/../../docs/levels/"*.txt "$scratch/levels/"
"$build/tools/mklevels" "$scratch/showcase.dat" "$build/generated/sprites.bin" "$scratch/levels" >/dev/null || exit 1

failed=0
for script in "$here"/*.txt; do
    name=$(basename "$script" .txt)
    dir="$scratch/$name"
    mkdir -p "$dir"
    cp "$build"/data/* "$dir/"
    levels=$(sed -n 's/^# levels: *//p' "$script" | head -1)
    if [ "$levels" = showcase ]; then cp "$scratch/showcase.dat" "$dir/data.dat"; fi
    if grep -q '^# table: yes' "$script"; then cp "$here/hiscores.dat" "$dir/"; fi
    args=$(sed -n 's/^# args: *//p' "$script" | head -1)
    # shellcheck disable=SC2086
    headless --dir "$dir" --script "$script" --frame-hashes "$dir/frames.txt" $args \
        >"$dir/stdout.txt" 2>"$dir/stderr.txt"
    status=$?
    got="$scratch/$name.out"
    {
        echo "status $status"
        sed 's/^/stderr /' "$dir/stderr.txt"
        for dump in $(sed -n 's/^dump *\([^ #]*\).*/\1/p' "$script"); do
            echo "dump $dump"
            cat "$dir/$dump" 2>/dev/null || echo "(missing)"
        done
        [ -f "$dir/hiscores.dat" ] && echo "hiscores.dat $(od -An -tx1 -v "$dir/hiscores.dat" | tr -d ' \n')"
        echo "frames"
        cut -d' ' -f2 "$dir/frames.txt" | uniq -c | awk '{print $2 " x" $1}'
    } > "$got"
    want="$here/expected/$name.out"
    if [ "$record" = --record ]; then
        cp "$got" "$want"
        echo "replay: recorded $name"
    elif ! cmp -s "$got" "$want"; then
        # The first thing that differs, got != expected.
        echo "replay: $name differs from its expected file: $(python3 "$here/first_difference.py" "$want" "$got")" >&2
        failed=1
    else
        echo "replay: $name ok"
    fi
done
exit $failed
