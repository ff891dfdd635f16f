#!/bin/sh
# The desktop game on a pack against a real quenzar-server under Xvfb: a
# game played by keys to a name with --levels PACK and "server = URL" is
# refused with how to publish the pack until it is published, then is on
# the pack's board with the rank its line gives, and never on the game's
# own; --watch of its address fetches the pack from the table and plays
# the game on it to its end, writing nothing of the player's; with the
# same pack named by --levels it fetches none, with another it is refused.
# A table whose pack breaks the game's rules or is no pack at all gets
# one line and status 2.
#   tests/window/share_pack_test.sh BUILD
set -u
build=$(cd "${1:?usage: share_pack_test.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xserver.sh"
. "$here/table.sh"
begin_window_test "share pack test" Xvfb xdotool curl
server= fixture=
trap 'kill $server $fixture 2>/dev/null; end_window_test' EXIT
start_x 1024x768x24
start_server --workers 2

# One open level: a pack the server's bot proves at once.
pack="$scratch/yard.txt"
cat > "$pack" <<'PACK'
code: YARD
text: An open yard
grid:
P..+...........
.#.#.#.#.#.#.#.
...+...........
.#.#.#.#.#.#.#.
.......M.......
.#.#.#.#.#.#.#.
...............
.#.#.#.#.#.#.#.
.....B.........
.#.#.#.#.#.#.#.
M.............E
PACK

# Before the pack is published the game is refused, with how to publish
# it; published meanwhile, the run's next game is on the pack's board.
settings "$url"
start_game --windowed --scale 1 --levels "$pack" --record "$scratch/game.txt"
play_to_name anna
said "did not take" || fail "no line of the table's refusal: $(cat "$scratch/stderr.txt")"
curl -sS --data-binary @"$pack" "$url/api/v1/packs" > "$scratch/published.json" \
    || fail "the pack was not published: $(cat "$scratch/published.json")"
board=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["board"])' "$scratch/published.json") \
    || fail "publishing the pack answers $(cat "$scratch/published.json")"
keys Return
play_to_name cleo Return
said "on the table of" || fail "no line of the table's answer: $(cat "$scratch/stderr.txt")"
quit_game
python3 - "$scratch/stderr.txt" "$url" "$pack" "$board" <<'CHECK' || fail "the lines say: $(cat "$scratch/stderr.txt")"
import re, sys
lines = open(sys.argv[1]).read().splitlines()
url, pack, board = map(re.escape, sys.argv[2:5])
want = [
    "quenzar: the table at " + url + " did not take the game on " + pack + ": it answers 422: .*publish.*; "
    "publish " + pack + " there first, by the editor's Publish or by curl --data-binary @" + pack + " " + url +
    "/api/v1/packs",
    "quenzar: the game of CLEO, 0 points, is number 1 on the table of " + pack + " at " + url + " \\(its board " +
    board + r"; delete it with the token [0-9a-f]+\)",
]
assert len(lines) == len(want) and all(re.fullmatch(w, l) for w, l in zip(want, lines)), lines
CHECK
fetch "$url/api/v1/boards/main" > "$scratch/main.json"
python3 -c 'import json, sys; assert json.load(open(sys.argv[1]))["total"] == 0' "$scratch/main.json" \
    || fail "a game on the pack is on the game's own board: $(cat "$scratch/main.json")"
fetch "$url/api/v1/boards/$board" > "$scratch/board.json"
id=$(python3 -c '
import json, sys
entries = json.load(open(sys.argv[1]))["entries"]
assert [(e["rank"], e["name"]) for e in entries] == [(1, "CLEO")], entries
print(entries[0]["id"])' "$scratch/board.json") || fail "the pack's board holds $(cat "$scratch/board.json")"

# Watched from the table, the game is played on the pack it brings from
# there, to the frames quenzar-headless replays it to on that pack.
game_url="$url/api/v1/games/$id/recording"
fetch "$game_url" > "$scratch/sent.txt"
head -n "$(wc -l < "$scratch/sent.txt")" "$scratch/game.txt" | cmp -s - "$scratch/sent.txt" \
    || fail "the game sent is not the game the window played"
mkdir "$scratch/replay"
ln -s "$build"/data/* "$scratch/replay/"
"$build/quenzar-headless" --dir "$scratch/replay" --levels "$pack" --script "$scratch/sent.txt" \
    --frame-hashes "$scratch/replayed.txt" || fail "the game sent does not replay headless on its pack"
cut -d' ' -f2 "$scratch/replayed.txt" > "$scratch/replayed-shown.txt"
frames=$(wc -l < "$scratch/replayed-shown.txt")
[ "$frames" -gt 100 ] || fail "the game sent replays to only $frames frames"
kept() { find "$scratch/xdg" "$scratch/xdg-config" -type f -exec md5sum {} + | sort; }
kept > "$scratch/kept-before"
watch() { # WHAT OPTIONS...
    what=$1
    shift
    start_game --windowed --scale 1 "$@" --record "$scratch/watched.txt"
    wait "$game"
    status=$?
    game=
    [ "$status" -eq 0 ] || fail "the watch $what ended with status $status: $(cat "$scratch/stderr.txt")"
    sed -n 's/^# shown //p' "$scratch/watched.txt" | cmp -s - "$scratch/replayed-shown.txt" \
        || fail "the game watched $what shows other frames than its headless replay on the pack"
}
watch "from the table" --watch "$game_url"
kept | cmp -s - "$scratch/kept-before" || fail "the game watched wrote into the player's folders"

# The table's answers that a real server never gives, from a fixture that
# serves the game's recording at /api/v1/games/CASE/recording and the
# bytes of CASE at /api/v1/games/CASE/pack.
fixture_dir="$scratch/fixture"
mkdir -p "$fixture_dir"
cp "$scratch/sent.txt" "$fixture_dir/recording"
# A second player on the third row; the bomb power a cell to the left.
sed '6s/^./P/' "$pack" > "$fixture_dir/rules"
sed '12s/\.B/B./' "$pack" > "$fixture_dir/other"
printf 'code: \000\377\376\nfoo\000\n' > "$fixture_dir/bytes"
head -c 1048577 /dev/zero > "$fixture_dir/huge"
python3 - "$fixture_dir" > "$scratch/fixture.txt" 2>/dev/null <<'FIXTURE' &
import http.server, os, sys, urllib.parse
folder = sys.argv[1]
class Answer(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path).path.split("/")
        name = {"recording": "recording", "pack": parts[-2]}.get(parts[-1], "")
        path = os.path.join(folder, name)
        if len(parts) != 6 or not name or not os.path.exists(path):
            self.send_error(404)
            return
        body = open(path, "rb").read()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Answer)
print(server.server_address[1], flush=True)
server.serve_forever()
FIXTURE
fixture=$!
for i in $(seq 100); do [ -s "$scratch/fixture.txt" ] && break; sleep 0.05; done
bad="http://127.0.0.1:$(cat "$scratch/fixture.txt")/api/v1/games"

# The same pack named by --levels: played without asking the table for
# one (the fixture has none); another pack is refused by the levels.
watch "on the pack named" --levels "$pack" --watch "$bad/missing/recording"
kept | cmp -s - "$scratch/kept-before" || fail "the game watched on the pack named wrote into the player's folders"
levels=$(sed -n 's/^# levels //p' "$scratch/sent.txt")
while read -r address options said; do
    [ "$options" = - ] && options=
    # shellcheck disable=SC2086
    "$build/quenzar" --windowed $options --watch "$bad/$address" 2>"$scratch/bad.txt"
    status=$?
    [ "$status" -eq 2 ] || fail "--watch $address: status $status: $(cat "$scratch/bad.txt")"
    want="quenzar: cannot $said"
    # The levels of a pack that is not the recording's, whatever they are.
    sed "/not on the pack of levels $levels\$/!s/not on the pack of levels [0-9a-f]\{16\}\$/not on the pack of levels OTHER/" \
        "$scratch/bad.txt" > "$scratch/bad-said.txt"
    [ "$(wc -l < "$scratch/bad.txt")" -eq 1 ] && grep -qxF "$want" "$scratch/bad-said.txt" \
        || fail "--watch $address says: $(cat "$scratch/bad.txt") instead of $want"
done <<CASES
rules/recording - watch $bad/rules/recording: its pack breaks the game's rules: $bad/rules/pack:6:1: level 1 has a second player start
bytes/recording - watch $bad/bytes/recording: its pack breaks the game's rules: $bad/bytes/pack:1:7: level 1 has a code that is not 1 to 29 printable characters (and 3 more faults)
huge/recording - watch $bad/huge/recording: its pack $bad/huge/pack: it answers more than the 1 MiB a table sends of a game or a pack
missing/recording - watch $bad/missing/recording: its pack $bad/missing/pack: it answers 404
missing/recording?at=0 - watch $bad/missing/recording?at=0: it was played on the pack of levels $levels, which a table keeps beside a recording's address ending in /recording
other/recording - play back $bad/other/recording: it was recorded on the pack of levels $levels, not on the pack of levels OTHER
other/recording --levels=$fixture_dir/other play back $bad/other/recording: it was recorded on the pack of levels $levels, not on the pack of levels OTHER
CASES
kept | cmp -s - "$scratch/kept-before" || fail "a pack refused wrote into the player's folders"
echo "share pack test: a game on a pack is refused until the pack is published, then number 1 on its board, watched on the table's pack to its $frames frames; a table's bad pack is one line"
