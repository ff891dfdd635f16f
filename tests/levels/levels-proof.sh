#!/bin/sh
# Runs the player bot afresh on all 50 levels, as many at once as there are
# cores, each within the same budget of world frames (deterministic; the
# seconds are only reported), and says for each whether the way it finds is
# the one kept in tests/levels/solutions/. A level it cannot finish is named
# and fails the run. With --record the ways found replace the kept ones,
# their expected results are recorded again, and the table of docs/levels.md
# is rewritten.
#
#   tests/levels/levels-proof.sh BUILD [--record]
#
# FRAMES=N sets the budget (default 20000000 frames a level, some 7
# seconds on one core).
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: levels-proof.sh BUILD [--record]}" && pwd)
record=${2:-}
frames=${FRAMES:-20000000}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-levels-proof.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

seq 1 50 | xargs -P "$(nproc)" -I N sh -c \
    '"$1/quenzar-solve" --dir "$1/data" --frames "$2" --out "$3" N > "$3/N.result"' \
    sh "$build" "$frames" "$scratch"

failed=0
table="$scratch/table.md"
{
    echo "| Level | Name | Frames to finish | Bombs laid | Monsters | States tried | Frames stepped | Seconds |"
    echo "|---:|---|---:|---:|---:|---:|---:|---:|"
} > "$table"
for n in $(seq 1 50); do
    nn=$(printf %02d "$n")
    title=$(sed -n 's/^text: *//p' "$root/levels/$nn.txt")
    line=$(cat "$scratch/$n.result")
    case "$line" in
    *": found in "*) ;;
    *)
        echo "levels-proof: level $n ($title) not finished: ${line#*: }" >&2
        failed=1
        continue ;;
    esac
    # level N: found in F frames, B bombs; M monsters, S states tried, X frames stepped, T s
    echo "$line" | awk -v n="$n" -v t="$title" '{
        gsub(/[,;]/, "")
        printf "| %d | %s | %s | %s | %s | %s | %s | %s |\n", n, t, $5, $7, $9, $11, $14, $17
    }' >> "$table"
    echo "dump done.json" >> "$scratch/$nn.txt"
    if cmp -s "$scratch/$nn.txt" "$here/solutions/$nn.txt"; then
        state="the way kept"
    else
        state="a way other than the one kept"
    fi
    echo "levels-proof: level $n ($title): ${line#*: } ($state)"
done
cat "$table"
[ "$failed" -eq 0 ] || exit 1

if [ "$record" = --record ]; then
    cp "$scratch"/[0-9][0-9].txt "$here/solutions/"
    sh "$here/proof.sh" "$build" --record || exit 1
    doc="$root/docs/levels.md"
    # The table stands between its two marks; the rest of the file is kept.
    awk -v table="$table" '
        /^<!-- proof table begins/ { print; while ((getline l < table) > 0) print l; skip = 1; next }
        /^<!-- proof table ends/ { skip = 0 }
        !skip { print }' "$doc" > "$scratch/levels.md" && cp "$scratch/levels.md" "$doc"
    echo "levels-proof: the ways found are kept, and the table of docs/levels.md is new"
fi
