#!/bin/sh
# Plays the way the player bot found through each level
# (tests/levels/solutions/NN.txt) with quenzar-headless, and compares what
# it gives (exit status, error lines, the dump at its end, the hash of every
# presented frame) with tests/levels/expected/NN.out. A way that no longer
# ends with the level done and every life kept fails by its level's name,
# whatever its expected file says. Levels run four at a time (JOBS=N). After
# an intended change to the game:
#
#   tests/levels/proof.sh BUILD --record
set -u

here=$(cd "$(dirname "$0")" && pwd)

# One level: plays it in its own folder and writes NN.out and NN.verdict.
if [ "${1:-}" = --level ]; then
    build=$2 scratch=$3 name=$4
    dir="$scratch/$name"
    mkdir -p "$dir"
    cp "$build"/data/* "$dir/"
    "$build/quenzar-headless" --dir "$dir" --script "$here/solutions/$name.txt" \
        --frame-hashes "$dir/frames.txt" >"$dir/stdout.txt" 2>"$dir/stderr.txt"
    status=$?
    {
        echo "status $status"
        sed 's/^/stderr /' "$dir/stderr.txt"
        echo "dump done.json"
        cat "$dir/done.json" 2>/dev/null || echo "(missing)"
        echo "frames"
        cut -d' ' -f2 "$dir/frames.txt" | uniq -c | awk '{print $2 " x" $1}'
    } > "$scratch/$name.out"
    if [ "$status" -eq 0 ] && grep -q '"gameState":"STATE_LEVEL_DONE","score":[0-9]*,"lives":3,' "$dir/done.json" 2>/dev/null; then
        echo finished > "$scratch/$name.verdict"
    else
        echo unfinished > "$scratch/$name.verdict"
    fi
    rm -rf "$dir"
    exit 0
fi

build=$(cd "${1:?usage: proof.sh BUILD [--record]}" && pwd)
record=${2:-}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-proof.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

for script in "$here"/solutions/[0-9][0-9].txt; do basename "$script" .txt; done |
    xargs -P "${JOBS:-4}" -I NN sh "$here/proof.sh" --level "$build" "$scratch" NN

failed=0
for script in "$here"/solutions/[0-9][0-9].txt; do
    name=$(basename "$script" .txt)
    title=$(sed -n 's/^text: *//p' "$here/../../levels/$name.txt")
    if [ "$(cat "$scratch/$name.verdict" 2>/dev/null)" != finished ]; then
        echo "levels: level $name ($title) is no longer finished by its way" >&2
        failed=1
        continue
    fi
    want="$here/expected/$name.out"
    if [ "$record" = --record ]; then
        cp "$scratch/$name.out" "$want"
    elif ! cmp -s "$scratch/$name.out" "$want"; then
        echo "levels: level $name ($title) is finished, but not as its expected file says:" >&2
        diff "$want" "$scratch/$name.out" | head -10 >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "levels: every way finishes its level as expected"
exit $failed
