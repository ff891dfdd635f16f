#!/bin/sh
# A save killed at every step it takes: before each write, fsync, rename,
# unlink and copy of the save in turn, the game is stopped with SIGKILL, and
# the table on disk must then be the old one or the new one, whole, its
# tail kept. The last run, cut nowhere, must have saved the new one.
#   tests/killsave/killsave.sh BUILD
set -u
build=$(cd "${1:?usage: killsave.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
command -v cc >/dev/null 2>&1 || { echo "killsave: no C compiler, skipped"; exit 77; }
# A sanitized build must have its runtime first, before any preloaded library.
ldd "$build/quenzar-headless" | grep -q libasan && { echo "killsave: a sanitized build, skipped"; exit 77; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-killsave.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "killsave: $*" >&2; exit 1; }
cc -shared -fPIC -O2 -o "$scratch/cut.so" "$here/cut.c" -ldl || fail "cannot build the cutter"
dir="$scratch/game"
mkdir -p "$dir"
ln -s "$build"/data/* "$dir/"

# The old table: the made-up one with a tail of its own behind it.
cp "$here/../replay/hiscores.dat" "$scratch/old.dat"
printf 'a tail kept behind the table' >> "$scratch/old.dat"
# A lost game, then the name ZZ committed, which saves the table. The
# cutter counts from the moment the new file of the save exists.
{
    printf 'frames 1\nkey 32\nframes 1\nkey 32\nframes 1\n'
    for i in 1 2 3 4; do printf 'key 32\nframes 41\nframes 50\nkey 32\nframes 1\n'; done
    printf 'key 32\nframes 1\nkey 90\nkey 90\nframes 1\nkey 13\nframes 2\n'
} > "$scratch/save.txt"

run() { # CUT_AT
    cp "$scratch/old.dat" "$dir/hiscores.dat"
    rm -f "$dir/hiscores.dat.new"
    QUENZAR_CUT_AT=$1 QUENZAR_CUT_ARMED="$dir/hiscores.dat.new" LD_PRELOAD="$scratch/cut.so" \
        "$build/quenzar-headless" --dir "$dir" --script "$scratch/save.txt" >/dev/null 2>&1
}
# The new table, from a run that is never cut.
run 0 || fail "the save itself failed"
cp "$dir/hiscores.dat" "$scratch/new.dat"
cmp -s "$scratch/new.dat" "$scratch/old.dat" && fail "the save changed nothing"
tail -c 28 "$scratch/new.dat" | grep -q 'a tail kept behind the table' || fail "the new table lost its tail"

cuts=0
for n in $(seq 1 200); do
    run "$n"
    status=$?
    cmp -s "$dir/hiscores.dat" "$scratch/old.dat" || cmp -s "$dir/hiscores.dat" "$scratch/new.dat" \
        || fail "killed at step $n of the save, the table is neither the old one nor the new one"
    [ "$status" -eq 137 ] || break  # the save took fewer steps: nothing was cut
    cuts=$((cuts + 1))
done
[ "$cuts" -gt 2 ] || fail "only $cuts steps were cut; the cutter did not reach the save"
echo "killsave: the save killed at each of its $cuts steps left the old table or the new one, whole"
