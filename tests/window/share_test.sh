#!/bin/sh
# The desktop game against a real quenzar-server under Xvfb: each game of a
# run played by keys to a name with "server = URL" in the settings is on
# the board with the rank the line on standard error gives, and one begun
# with Continue is not sent; a server that is down
# costs one line and the game goes on; --watch of the game's address plays
# it to the frames the window showed and quenzar-headless replays; an
# address that gives no recording is one line and status 2.
#   tests/window/share_test.sh BUILD
set -u
build=$(cd "${1:?usage: share_test.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xserver.sh"
. "$here/table.sh"
begin_window_test "share test" Xvfb xdotool
server=
trap 'kill $server 2>/dev/null; end_window_test' EXIT
start_x 1024x768x24

start_server --workers 1

# A port nobody listens on: the server's, once it is stopped, is not known
# to stay free, so one is taken and let go by the kernel here.
closed=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Each game of a run goes, the run before it in its recording, except
# one begun with Continue, which the table would not count.
settings "$url/"
mkdir -p "$scratch/xdg/quenzar"
printf 'level = 3\n' > "$scratch/xdg/quenzar/progress"
start_game --windowed --scale 1 --record "$scratch/game.txt"
play_to_name dora Return Return Down Return
said "began with Continue" || fail "no line for a game begun with Continue: $(cat "$scratch/stderr.txt")"
keys Return
play_to_name anna Return Up Return
said_times "on the table at" 1 || fail "no line of the table's answer: $(cat "$scratch/stderr.txt")"
keys Return
play_to_name cleo Return
said_times "on the table at" 2 || fail "no line for the run's third game: $(cat "$scratch/stderr.txt")"
quit_game
grep "table at" "$scratch/stderr.txt" > "$scratch/lines.txt"
python3 - "$scratch/lines.txt" "$url" <<'CHECK' || fail "the lines say: $(cat "$scratch/stderr.txt")"
import re, sys
lines = open(sys.argv[1]).read().splitlines()
url = re.escape(sys.argv[2])
want = [
    "quenzar: the game was not sent to the table at " + url + "/: it began with Continue, "
    "and the table counts only games begun with New game at level 1",
    "quenzar: the game of ANNA, 0 points, is number 1 on the table at " + url + r" \(delete it with the token [0-9a-f]+\)",
    "quenzar: the game of CLEO, 0 points, is number 2 on the table at " + url + r" \(delete it with the token [0-9a-f]+\)",
]
assert len(lines) == len(want) and all(re.fullmatch(w, l) for w, l in zip(want, lines)), lines
CHECK
fetch "$url/api/v1/boards/main" > "$scratch/board.json"
id=$(python3 -c '
import json, sys
entries = json.load(open(sys.argv[1]))["entries"]
assert [(e["rank"], e["name"]) for e in entries] == [(1, "ANNA"), (2, "CLEO")], entries
print(entries[0]["id"])' "$scratch/board.json") || fail "the board holds $(cat "$scratch/board.json")"

# The game sent is the game the window played, line for line as its
# --record wrote it; watched from the table, it shows the frames that
# quenzar-headless replays it to.
fetch "$url/api/v1/games/$id/recording" > "$scratch/sent.txt"
sent=$(wc -l < "$scratch/sent.txt")
head -n "$sent" "$scratch/game.txt" | cmp -s - "$scratch/sent.txt" || fail "the game sent is not the game the window played"
mkdir "$scratch/replay"
ln -s "$build"/data/* "$scratch/replay/"
"$build/quenzar-headless" --dir "$scratch/replay" --script "$scratch/sent.txt" --frame-hashes "$scratch/replayed.txt" \
    || fail "the game sent does not replay headless"
cut -d' ' -f2 "$scratch/replayed.txt" > "$scratch/replayed-shown.txt"
frames=$(wc -l < "$scratch/replayed-shown.txt")
[ "$frames" -gt 100 ] || fail "the game sent replays to only $frames frames"
cp "$scratch/xdg/quenzar/hiscores.dat" "$scratch/table-before"
start_game --windowed --scale 1 --watch "$url/api/v1/games/$id/recording" --record "$scratch/watched.txt"
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "the watch ended with status $status: $(cat "$scratch/stderr.txt")"
cmp -s "$scratch/xdg/quenzar/hiscores.dat" "$scratch/table-before" || fail "the game watched wrote into the player's table"
sed -n 's/^# shown //p' "$scratch/watched.txt" | cmp -s - "$scratch/replayed-shown.txt" \
    || fail "the game watched shows other frames than its headless replay"

# The server down: one line, and the game goes on to its table and a quit.
settings "http://127.0.0.1:$closed"
start_game --windowed --scale 1
play_to_name ben
said "not sent" || fail "no line for a server that is down: $(cat "$scratch/stderr.txt")"
sleep 0.5
kill -0 "$game" 2>/dev/null || fail "the game ended with its server down"
keys Return
quit_game
[ "$(wc -l < "$scratch/stderr.txt")" -eq 1 ] || fail "a server down gave more than its line: $(cat "$scratch/stderr.txt")"
grep -q "^quenzar: the game was not sent to the table at http://127.0.0.1:$closed: " "$scratch/stderr.txt" \
    || fail "the line for a server down says: $(cat "$scratch/stderr.txt")"

# Addresses that give no recording: one line each, status 2, no window.
for bad in "http://127.0.0.1:$closed/api/v1/games/x/recording" "$url/api/v1/games/nosuchgame/recording" \
    "$url/api/v1/boards/main" "ftp://127.0.0.1/recording" "not an address"; do
    "$build/quenzar" --windowed --watch "$bad" 2>"$scratch/bad.txt"
    status=$?
    [ "$status" -eq 2 ] || fail "--watch $bad: status $status"
    [ "$(wc -l < "$scratch/bad.txt")" -eq 1 ] && grep -q "^quenzar: cannot watch $bad" "$scratch/bad.txt" \
        || fail "--watch $bad says: $(cat "$scratch/bad.txt")"
done
echo "share test: a game sent to the table is number 1 on it and watched to its $frames frames; a server down is one line"
