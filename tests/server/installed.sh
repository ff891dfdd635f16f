#!/bin/sh
# An installed or packaged quenzar-server, started from a folder of its own,
# takes its workers and the game's data from where they were put beside it:
# a recording with no game in it is refused by the worker's replay (422)
# and the example pack proven (201), where a worker or data not found would
# fail them (503); SIGTERM ends it with status 0.
#   tests/server/installed.sh SERVER
set -u
server=${1:?usage: installed.sh SERVER}
away=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-away.XXXXXX")
trap 'rm -rf "$away"' EXIT
(cd "$away" && exec "$server" --listen 127.0.0.1:0 --db "sqlite:$away/board.db" --workers 1) >"$away/out" 2>"$away/err" &
pid=$!
for _ in $(seq 100); do grep -q serving "$away/out" && break; sleep 0.1; done
url=$(sed -n 's|^quenzar-server: serving on \(http://.*/\)$|\1|p' "$away/out")
pack="$(dirname "$0")/../../levels/examples/pack.txt"
answer=$(python3 - "$url" "$pack" <<'PY'
import sys, urllib.request, urllib.error
def post(path, body):
    req = urllib.request.Request(sys.argv[1] + path, data=body, method="POST")
    try:
        r = urllib.request.urlopen(req, timeout=60)
        return "%d %s" % (r.status, r.read().decode().strip())
    except urllib.error.HTTPError as e:
        return "%d %s" % (e.code, e.read().decode().strip())
    except Exception as e:
        return "no answer: %s" % e
print(post("api/v1/games", b"# quenzar recording 1\nactivate 1\n"))
print(post("api/v1/packs", open(sys.argv[2], "rb").read()))
PY
)
kill -TERM $pid 2>/dev/null
wait $pid
status=$?
case $(echo "$answer" | head -1) in
    422*"no game was begun"*) ;;
    *) echo "$server answered a recording with no game with: $answer $(head -3 "$away/err")" >&2; exit 1 ;;
esac
case $(echo "$answer" | tail -1) in
    201*'"board"'*) ;;
    *) echo "$server answered the example pack with: $answer $(head -3 "$away/err")" >&2; exit 1 ;;
esac
[ $status -eq 0 ] || { echo "$server ended with status $status on SIGTERM" >&2; exit 1; }
