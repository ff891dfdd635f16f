#!/bin/sh
# A game played for real in the SDL build under Xvfb with --record (keys
# held and pressed by xdotool: the options with the speed set to High, a
# walk, a bomb and the death it brings, a life given up, F12), then its
# recording replayed by quenzar-headless, and played back in the window with
# --playback while recorded again: every frame the window showed must come
# again, the same, in the same order, both times.
#   tests/window/record_test.sh BUILD
set -u
build=$(cd "${1:?usage: record_test.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xserver.sh"
begin_window_test "record test" Xvfb xdotool
start_x 1024x768x24
cd "$scratch"
start_game --windowed --scale 1 --record "$scratch/game.txt"

keys() { for k in "$@"; do xdotool key --window "$win" "$k"; sleep 0.15; done; }
hold() { xdotool keydown --window "$win" "$1"; sleep "$2"; xdotool keyup --window "$win" "$1"; }
sleep 0.3
keys space Down Down Down Return Down Down Return Return Down Return Up Up Up Return
hold Right 0.5
hold Down 0.3
keys space
hold Left 0.2
sleep 3
keys space
sleep 0.3
hold Right 0.4
keys Escape
sleep 0.3
quit_game

mkdir "$scratch/replay"
ln -s "$build"/data/* "$scratch/replay/"
"$build/quenzar-headless" --dir "$scratch/replay" --script "$scratch/game.txt" --frame-hashes "$scratch/replayed.txt" \
    || fail "the recording does not replay"
sed -n 's/^# shown //p' "$scratch/game.txt" > "$scratch/shown.txt"
cut -d' ' -f2 "$scratch/replayed.txt" > "$scratch/again.txt"
frames=$(wc -l < "$scratch/shown.txt")
[ "$frames" -gt 100 ] || fail "only $frames frames were recorded"
cmp -s "$scratch/shown.txt" "$scratch/again.txt" || fail "the replay's frames differ from the window's: $(diff "$scratch/shown.txt" "$scratch/again.txt" | head -3)"

# Played back in the window, its input ignored but for the recording's: the
# game takes the recording's F12 and ends by itself.
start_game --windowed --scale 1 --playback "$scratch/game.txt" --record "$scratch/played.txt"
sleep 0.5
xdotool mousemove --window "$win" 320 200 click --window "$win" 1 2>/dev/null
keys Down Return Escape
hold Left 3
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the playback ended with status $status: $(cat "$scratch/stderr.txt")"
sed -n 's/^# shown //p' "$scratch/played.txt" > "$scratch/played-shown.txt"
cmp -s "$scratch/shown.txt" "$scratch/played-shown.txt" || fail "the playback's frames differ from the window's: $(diff "$scratch/shown.txt" "$scratch/played-shown.txt" | head -3)"

# Cut after its 40th frame, the recording ends the game there by itself.
awk '{ print } /^# shown/ && ++n == 41 { exit }' "$scratch/game.txt" > "$scratch/cut.txt"
start_game --windowed --scale 1 --playback "$scratch/cut.txt" --record "$scratch/cut-played.txt"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the cut playback ended with status $status: $(cat "$scratch/stderr.txt")"
sed -n 's/^# shown //p' "$scratch/cut-played.txt" > "$scratch/cut-shown.txt"
head -41 "$scratch/shown.txt" | cmp -s - "$scratch/cut-shown.txt" || fail "the cut playback did not show its 40 frames and end"
echo "record test: the $frames frames of a game played in the window came again, the same, headless and played back"
