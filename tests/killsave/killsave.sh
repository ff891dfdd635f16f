#!/bin/sh
# A save killed at every step it takes: before each write, fsync, rename,
# unlink and copy of the save in turn, the game is stopped with SIGKILL, and
# the table on disk must then be the old one or the new one, whole, its
# tail kept. The last run, cut nowhere, must have saved the new one.
# Then the same while another game changed the table after this one read
# it (the save merges into that table), and a save killed while it waits
# for the other game's lock.
#   tests/killsave/killsave.sh BUILD
set -u
build=$(cd "${1:?usage: killsave.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
command -v cc >/dev/null 2>&1 || { echo "killsave: no C compiler, skipped"; exit 77; }
command -v flock >/dev/null 2>&1 || { echo "killsave: no flock, skipped"; exit 77; }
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
# The table another game left meanwhile: the old one with its row 4 named
# anew, stale bytes after the name's end.
{ head -c 96 "$scratch/old.dat"; printf 'OTHERGAME\0stale byte'; tail -c +117 "$scratch/old.dat"; } > "$scratch/other.dat"
[ "$(wc -c < "$scratch/other.dat")" -eq 268 ] || fail "the other table is misbuilt"
# A lost game up to the name ZZ typed; then Enter saves the table.
{
    printf 'frames 1\nkey 32\nframes 1\nkey 32\nframes 1\n'
    for i in 1 2 3 4; do printf 'key 32\nframes 41\nframes 50\nkey 32\nframes 1\n'; done
    printf 'key 32\nframes 1\nkey 90\nkey 90\nframes 1\n'
} > "$scratch/play.txt"
printf 'key 13\nframes 2\n' > "$scratch/commit.txt"
cat "$scratch/play.txt" "$scratch/commit.txt" > "$scratch/save.txt"

clean() {
    rm -f "$dir"/hiscores.dat* "$dir/ready"
}
leftovers() {
    ls -a "$dir" | grep -q '\.new' && fail "$1: a new file was left behind: $(ls -a "$dir" | grep '\.new')"
}
run() { # CUT_AT
    clean
    cp "$scratch/old.dat" "$dir/hiscores.dat"
    QUENZAR_CUT_AT=$1 LD_PRELOAD="$scratch/cut.so" \
        "$build/quenzar-headless" --dir "$dir" --script "$scratch/save.txt" >/dev/null 2>&1
}
# The game reads the old table at its start; the other game's table is put
# in its place before the name is committed.
runMerging() { # CUT_AT
    clean
    cp "$scratch/old.dat" "$dir/hiscores.dat"
    mkfifo "$dir/ready"
    # In a shell of its own, which keeps the news of the kill to itself.
    ( {
        cat "$scratch/play.txt"
        printf 'dump ready\n'
        cat "$dir/ready" >/dev/null  # the game has played up to the name
        cp "$scratch/other.dat" "$dir/hiscores.dat.tmp" && mv "$dir/hiscores.dat.tmp" "$dir/hiscores.dat"
        cat "$scratch/commit.txt"
    } | QUENZAR_CUT_AT=$1 LD_PRELOAD="$scratch/cut.so" "$build/quenzar-headless" --dir "$dir" >/dev/null 2>&1 ) 2>/dev/null
}
# Every cut, counted from the save's taking of its lock, leaves FROM or TO.
cutEverywhere() { # RUN FROM TO WHAT
    "$1" 0 || fail "$4: the save itself failed"
    cp "$dir/hiscores.dat" "$3"
    leftovers "$4"
    cmp -s "$3" "$2" && fail "$4: the save changed nothing"
    tail -c 28 "$3" | grep -q 'a tail kept behind the table' || fail "$4: the new table lost its tail"
    n=0
    cuts=0
    while [ "$n" -lt 200 ]; do
        n=$((n + 1))
        "$1" "$n"
        status=$?
        cmp -s "$dir/hiscores.dat" "$2" || cmp -s "$dir/hiscores.dat" "$3" \
            || fail "$4: killed at step $n of the save, the table is neither the old one nor the new one"
        [ "$status" -eq 137 ] || break  # the save took fewer steps: nothing was cut
        cuts=$((cuts + 1))
    done
    [ "$cuts" -gt 2 ] || fail "$4: only $cuts steps were cut; the cutter did not reach the save"
    echo "killsave: $4: killed at each of its $cuts steps, the table was the old one or the new one, whole"
}

cutEverywhere run "$scratch/old.dat" "$scratch/new.dat" "a save"
cutEverywhere runMerging "$scratch/other.dat" "$scratch/merged.dat" "a save merging another game's table"
# The merged table is the other game's, its bytes kept, with ZZ in row 9.
piece() { tail -c +$(($2 + 1)) "$1" | head -c "$3"; }
[ "$(piece "$scratch/merged.dat" 96 20 | od -An -c)" = "$(printf 'OTHERGAME\0stale byte' | od -An -c)" ] \
    || fail "the merged table lost the other game's row"
[ "$(piece "$scratch/merged.dat" 216 24 | od -An -c)" = "$(printf 'ZZ\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' | od -An -c)" ] \
    || fail "the merged table does not hold ZZ in row 9"

# A save that waits for another game's lock, killed while it waits: the
# table is the other game's, untouched, and nothing of the save is left.
clean
cp "$scratch/old.dat" "$dir/hiscores.dat"
mkfifo "$dir/ready" "$dir/release"
( exec 9>>"$dir/hiscores.dat.lock"; flock 9; echo > "$dir/ready"; read -r x < "$dir/release" ) &
holder=$!
cat "$dir/ready" > /dev/null
"$build/quenzar-headless" --dir "$dir" --script "$scratch/save.txt" >/dev/null 2>&1 &
game=$!
sleep 1
kill -0 "$game" 2>/dev/null || fail "the save did not wait for the lock"
kill -KILL "$game"
wait "$game" 2>/dev/null
cmp -s "$dir/hiscores.dat" "$scratch/old.dat" || fail "killed while it waited, the save changed the table"
leftovers "a save killed while it waited"
echo > "$dir/release"
wait "$holder"
rm -f "$dir/release"
# A lock held for ever (a game stopped in its save) costs this save, said
# in one line, and not a frozen game.
mkfifo "$dir/release"
( exec 9>>"$dir/hiscores.dat.lock"; flock 9; echo > "$dir/ready"; read -r x < "$dir/release" ) &
holder=$!
cat "$dir/ready" > /dev/null
"$build/quenzar-headless" --dir "$dir" --script "$scratch/save.txt" > /dev/null 2> "$scratch/said.txt" \
    || fail "a save that found the table locked ended the game with status $?"
echo > "$dir/release"
wait "$holder"
rm -f "$dir/release"
grep -q 'not saved.*stayed locked by another game' "$scratch/said.txt" || fail "the locked save said: $(cat "$scratch/said.txt")"
[ "$(wc -l < "$scratch/said.txt")" -eq 1 ] || fail "the locked save said more than one line: $(cat "$scratch/said.txt")"
cmp -s "$dir/hiscores.dat" "$scratch/old.dat" || fail "a save that found the table locked changed it"
leftovers "a save that found the table locked"
echo "killsave: a save that found the table locked for good said so in one line, the table as it was"
run 0 || fail "after the kill, the next save failed"
cmp -s "$dir/hiscores.dat" "$scratch/new.dat" || fail "after the kill, the next save did not save the new table"
echo "killsave: a save killed while it waited for the lock left the table as it was"
