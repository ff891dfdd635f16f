#!/bin/sh
# However the game in a window is told to quit, its --record file is whole:
# after a terminate and a hang-up (a closed terminal) the game
# ends with status 0 and its recording replays headless to the frames the
# window showed. A recording that cannot be written is said to be lost,
# and so is a --timing file.
#   tests/window/record_end_test.sh BUILD
set -u
build=$(cd "${1:?usage: record_end_test.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xserver.sh"
begin_window_test "record end test" Xvfb xdotool
start_x 1024x768x24
cd "$scratch"
mkdir "$scratch/replay"
ln -s "$build"/data/* "$scratch/replay/"

# (An interrupt cannot be sent here: a shell starts its background jobs
# with interrupts ignored.)
for sig in TERM HUP; do
    start_game --windowed --scale 1 --record "$scratch/$sig.txt"
    sleep 0.3
    xdotool key --window "$win" space 2>/dev/null
    sleep 1
    kill -"$sig" "$game"
    wait "$game"
    status=$?
    game=
    [ "$status" -eq 0 ] || fail "SIG$sig: quenzar ended with status $status: $(cat "$scratch/stderr.txt")"
    grep -q '^quenzar' "$scratch/stderr.txt" && fail "SIG$sig: quenzar said: $(cat "$scratch/stderr.txt")"
    "$build/quenzar-headless" --dir "$scratch/replay" --script "$scratch/$sig.txt" --frame-hashes "$scratch/$sig.hashes" \
        || fail "SIG$sig: the recording does not replay"
    sed -n 's/^# shown //p' "$scratch/$sig.txt" > "$scratch/$sig.shown"
    cut -d' ' -f2 "$scratch/$sig.hashes" > "$scratch/$sig.again"
    [ "$(wc -l < "$scratch/$sig.shown")" -gt 5 ] || fail "SIG$sig: only $(wc -l < "$scratch/$sig.shown") frames recorded"
    cmp -s "$scratch/$sig.shown" "$scratch/$sig.again" || fail "SIG$sig: the replay's frames differ from the window's"
    tail -1 "$scratch/$sig.txt" | grep -qE '^(pass|# shown [0-9a-f]+)$' || fail "SIG$sig: the recording ends in mid-pass"
done

# A full disk: the game still plays and quits with 0, and says in one line
# that the recording was not kept.
start_game --windowed --scale 1 --record /dev/full
sleep 0.3
quit_game
said=$(grep '^quenzar' "$scratch/stderr.txt")
[ "$said" = "quenzar: the recording /dev/full was not kept: No space left on device" ] \
    || fail "--record /dev/full said: $(cat "$scratch/stderr.txt")"
# --timing where nothing can be written: said in one line, as for --record.
start_game --windowed --scale 1 --timing "$scratch/no-such-folder/timing.txt"
sleep 0.3
quit_game
said=$(grep '^quenzar' "$scratch/stderr.txt")
[ "$said" = "quenzar: no timing: $scratch/no-such-folder/timing.txt cannot be written: No such file or directory" ] \
    || fail "--timing in a missing folder said: $(cat "$scratch/stderr.txt")"
echo "record end test: whole recordings after SIGTERM and SIGHUP; a lost one said, and a lost timing file"
