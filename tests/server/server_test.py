#!/usr/bin/env python3
"""quenzar-server on 127.0.0.1, a free port and a scratch SQLite file: a
whole game sent and found on the board with the score its replay gave,
the same game in recordings padded around it refused, a board kept before
games had keys brought up to date and its games given theirs, every refusal with its status, the
board's order and paging, the delete's token, the operator's hide, and the
stop on SIGTERM.

Usage: server_test.py BUILD_DIR [DB]   (DB a --db URL for the board,
such as postgresql://...; the part that tests the page's folder keeps a
scratch SQLite file of its own)"""
import http.client
import gzip
import json
import os
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import client  # noqa: E402
import recordings  # noqa: E402
from client import request, sql, submit, worker_of  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SERVER = os.path.join(BUILD, "quenzar-server")
HEADLESS = os.path.join(BUILD, "quenzar-headless")
DB = sys.argv[2] if len(sys.argv) > 2 else None
from client import check, failures  # noqa: E402


def start(db, *extra):
    return client.start(BUILD, db, "--workers", "2", *extra)


def headless_end(recording, scratch):
    """What quenzar-headless shows at the end of the same recording."""
    script = os.path.join(scratch, "oracle.txt")
    dump = os.path.join(scratch, "oracle.json")
    with open(script, "w") as f:
        f.write(recording + "dump %s\n" % dump)
    # In a folder of its own: the game saves its table where it plays.
    play = os.path.join(scratch, "oracle")
    os.makedirs(play, exist_ok=True)
    for name in os.listdir(os.path.join(BUILD, "data")):
        if not os.path.exists(os.path.join(play, name)):
            os.symlink(os.path.join(BUILD, "data", name), os.path.join(play, name))
    subprocess.run([HEADLESS, "--dir", play, "--script", script], check=True, timeout=120)
    with open(dump) as f:
        return json.load(f)


def in_background(port, recording):
    """A submission sent from a thread of its own: the thread and its answer."""
    answer = {}
    sender = threading.Thread(target=lambda: answer.update(r=submit(port, recording)))
    sender.start()
    return sender, answer


def main():
    scratch = tempfile.mkdtemp(prefix="quenzar-server-")
    db = DB or "sqlite:" + os.path.join(scratch, "board.db")
    try:
        run(scratch, db)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        sys.exit("%d failed" % len(failures))
    print("ok")


def command_line(scratch):
    # A bad option: one line, the pointer to --help, status 2.
    # A replica is read only beside PostgreSQL, and only by the server.
    for args in (["--bogus"], ["--listen", "nowhere"], ["--workers", "0"], ["--db", "postgres:x"], ["--listen"],
                 ["--read-db", "postgresql://127.0.0.1/x"], ["--db", "sqlite:x.db", "--read-db", "postgresql://h/x"],
                 ["--db", "postgresql://h/x", "--read-db", "sqlite:x.db"], ["--read-db"],
                 ["hide", "ID", "--db", "postgresql://h/x", "--read-db", "postgresql://h/x"]):
        p = subprocess.run([SERVER] + args, capture_output=True, text=True, timeout=30)
        lines = p.stderr.splitlines()
        check(p.returncode == 2 and len(lines) == 2 and lines[1] == "Try 'quenzar-server --help'.",
              "bad option %s: %d %r" % (args, p.returncode, p.stderr))
    # A database that cannot be opened: one line, status 1.
    p = subprocess.run([SERVER, "--listen", "127.0.0.1:0", "--db", "sqlite:" + scratch], capture_output=True,
                       text=True, timeout=30)
    check(p.returncode == 1 and len(p.stderr.splitlines()) == 1 and p.stdout == "",
          "unopenable database: %d %r" % (p.returncode, p.stderr))
    # A port another program holds: one line naming it, status 1.
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        p = subprocess.run([SERVER, "--listen", "127.0.0.1:%d" % port, "--db", "sqlite:" + os.path.join(scratch, "in-use.db")],
                           capture_output=True, text=True, timeout=30)
    check(p.returncode == 1 and p.stderr.splitlines() == ["quenzar-server: cannot listen on 127.0.0.1:%d: Address "
                                                          "already in use" % port], "a port in use: %d %r" % (p.returncode, p.stderr))
    # Without --db the board is kept in the user's data folder.
    for env, board in (({"XDG_DATA_HOME": os.path.join(scratch, "xdg")}, "xdg/quenzar-server/board.db"),
                       ({"HOME": os.path.join(scratch, "home")}, "home/.local/share/quenzar-server/board.db")):
        environment = {k: v for k, v in os.environ.items() if k not in ("XDG_DATA_HOME", "STATE_DIRECTORY")}
        proc = subprocess.Popen([SERVER, "--listen", "127.0.0.1:0"], env=dict(environment, **env),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        served = proc.stdout.readline().startswith(b"quenzar-server: serving on ")
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=30)
        check(served and os.path.isfile(os.path.join(scratch, board)), "the default board with %r" % env)
    # A hide or a rekey on a board that is not there makes none.
    missing = os.path.join(scratch, "none", "board.db")
    for command in (["hide", "x"], ["rekey"]):
        p = subprocess.run([SERVER, *command, "--db", "sqlite:" + missing], capture_output=True, text=True, timeout=30)
        check(p.returncode == 1 and len(p.stderr.splitlines()) == 1 and not os.path.exists(os.path.dirname(missing)),
              "%s on no board: %d %r" % (command[0], p.returncode, p.stderr))
    # Nothing answers there; the URI's password is not said.
    p = subprocess.run([SERVER, "--listen", "127.0.0.1:0", "--db", "postgresql://quenzar:secret@127.0.0.1:1/board"],
                       capture_output=True, text=True, timeout=30)
    check(p.returncode == 1 and len(p.stderr.splitlines()) == 1 and "secret" not in p.stderr,
          "a PostgreSQL that does not answer: %d %r" % (p.returncode, p.stderr))


def site(scratch):
    """--site: the page's folder on the board's origin, gzip for who takes it."""
    folder = os.path.join(scratch, "site")
    os.makedirs(os.path.join(folder, "sub"))
    files = {"index.html": b"<!doctype html><title>q</title>" * 50, "game.js": b"let x = 1;\n" * 100,
             "look.css": b"p { color: red }\n" * 50, "icon.png": b"\x89PNG not really", ".hidden": b"secret", "sub/index.html": b"<p>sub</p>"}
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    with open(os.path.join(scratch, "outside.html"), "wb") as f:
        f.write(b"outside")
    proc, port = start("sqlite:" + os.path.join(scratch, "site.db"), "--site", folder)
    try:
        cases = [
            # path, Accept-Encoding, status, the bytes once unpacked, gzipped, type (a browser
            # drops a stylesheet or a module of another type)
            ("/", "gzip, deflate", 200, files["index.html"], True, "text/html; charset=utf-8"),
            ("/game.js", "", 200, files["game.js"], False, "text/javascript"),
            ("/game.js", "gzip", 200, files["game.js"], True, "text/javascript"),
            ("/look.css", "gzip", 200, files["look.css"], True, "text/css; charset=utf-8"),
            ("/icon.png", "gzip", 200, files["icon.png"], False, "image/png"),
            ("/sub/", "", 200, files["sub/index.html"], False, "text/html; charset=utf-8"),
            ("/.hidden", "", 404, None, False, None),
            ("/../outside.html", "", 404, None, False, None),
            ("/nothing.js", "", 404, None, False, None),
        ]
        for path, accepts, want, data, packed, kind in cases:
            status, body, r = request(port, "GET", path, headers={"Accept-Encoding": accepts} if accepts else {})
            gz = r.getheader("Content-Encoding") == "gzip"
            if gz:
                body = gzip.decompress(body)
            check(status == want and gz == packed and (data is None or body == data) and
                  (kind is None or r.getheader("Content-Type") == kind),
                  "site %s (%r): %d gzip %s %s" % (path, accepts, status, gz, r.getheader("Content-Type")))
        status, _, r = request(port, "GET", "/sub")
        check(status == 301 and r.getheader("Location") == "/sub/", "a folder without its slash: %d" % status)
        status, body, _ = request(port, "GET", "/api/v1/boards/main")
        check(status == 200 and body["total"] == 0, "the API beside the site: %d" % status)
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=30)
    p = subprocess.run([SERVER, "--site", os.path.join(scratch, "none")], capture_output=True, text=True, timeout=30)
    check(p.returncode == 2 and len(p.stderr.splitlines()) == 2, "--site on no folder: %d %r" % (p.returncode, p.stderr))


def stopping(scratch):
    """SIGTERM while a game's body is still coming: no new connection is
    taken, the game held is answered once its body is whole, then status 0."""
    proc, port = start("sqlite:" + os.path.join(scratch, "stopping.db"))
    game = recordings.whole_game("TERM").encode()
    with socket.create_connection(("127.0.0.1", port), timeout=30) as held:
        held.sendall(b"POST /api/v1/games HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(game) +
                     game[:100])
        time.sleep(0.3)
        proc.send_signal(signal.SIGTERM)
        time.sleep(0.3)
        try:
            socket.create_connection(("127.0.0.1", port), timeout=5).close()
            refused = False
        except OSError:
            refused = True
        check(refused and proc.poll() is None, "after SIGTERM: a new connection refused, the server still up")
        held.sendall(game[100:])
        answer = held.recv(100)
    check(answer.startswith(b"HTTP/1.1 201"), "the game held at SIGTERM answered: %r" % answer[:40])
    status = client.ended(proc)
    check(status == 0, "the stop after the game held: %s" % status)


def run(scratch, db):
    command_line(scratch)
    site(scratch)
    stopping(scratch)
    migrated(db)
    held_replays(db)
    proc, port = start(db)
    try:
        serve(scratch, db, port)
        counted(port, db)
        faults(proc, port)
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
        status = client.ended(proc)
        check(status == 0, "SIGTERM: the server ended with %s" % status)


def serve(scratch, db, port):
    status, body, _ = request(port, "GET", "/healthz")
    check(status == 200, "healthz: %d" % status)

    game = recordings.whole_game("ANNA")
    oracle = headless_end(game, scratch)
    check(oracle["gameState"] == "STATE_HISCORES" and oracle["score"] > 0,
          "the fixture is a scoring game that saved a name: %s %s" % (oracle["gameState"], oracle["score"]))
    status, sent, _ = submit(port, game)
    check(status == 201, "a whole game: %d %r" % (status, sent))
    if status != 201:
        return
    check((sent["name"], sent["score"], sent["level"], sent["board"], sent["rank"]) ==
          ("ANNA", oracle["score"], 1, "main", 1), "the replay's own result: %r" % sent)
    check(0 < sent["frames"] < oracle["frame"], "frames of the game alone: %r" % sent["frames"])
    check(len(sent["token"]) == 64 and len(sent["id"]) >= 16, "id and token: %r" % sent)

    status, board, _ = request(port, "GET", "/api/v1/boards/main")
    check(status == 200 and board["total"] == 1 and board["entries"][0]["id"] == sent["id"] and
          board["entries"][0]["score"] == oracle["score"], "on the board: %r" % board)
    status, kept, r = request(port, "GET", "/api/v1/games/%s/recording" % sent["id"])
    check(status == 200 and kept == game.encode() and r.getheader("Content-Type").startswith("text/plain"),
          "the recording as it was sent")
    status, body, _ = submit(port, game)
    check(status == 409, "the same recording again: %d" % status)
    same_game(port, game, sent)

    # Equal scores: the one sent earlier ranks higher; the same play under
    # another name is another game.
    status, second, _ = submit(port, recordings.whole_game("CARL"))
    check(status == 201 and second["score"] == sent["score"] and second["rank"] == 2, "an equal score: %r" % second)
    # A game that reached no name entry takes the name it is sent with.
    unnamed = recordings.whole_game(name_entry=False)
    status, body, _ = submit(port, unnamed)
    check(status == 422 and "name" in body["error"], "no name at all: %d %r" % (status, body))
    status, named, _ = submit(port, unnamed, "BO B")
    check(status == 201 and named["name"] == "BO B", "the name sent: %d %r" % (status, named))
    status, body, _ = submit(port, recordings.padded(unnamed, "key 32", "# again"), "BO B")
    check(status == 409, "the same game padded, the same name sent: %d %r" % (status, body))
    taken_and_deleted(port, recordings.padded(unnamed, "key 32", "# another"), "BO C",
                      "the same game padded, another name sent")

    header = recordings.HEADER + "\n"
    refusals = [
        # what is sent, the name asked for, status, a word of the error
        ("hello\n", None, 422, "not a recording"),
        ("", None, 422, "not a recording"),
        (header + "activate 1\nframe\ndump /tmp/quenzar-x\n", None, 422, "not in a recording"),
        (header + "frames 3\n", None, 422, "not in a recording"),
        (header + "activate 1\nframe\nframe\n", None, 422, "no game was begun"),
        (game[:len(game) // 2], None, 422, "did not end"),
        (header + "key 4294967419\nframe\n", None, 422, "not in a recording"),
        (header + "# levels pack.txt\n" + game[len(header):], None, 422, "pack"),
        (recordings.begun_by_continue(2), None, 422, "not a new game from level 1"),
        (recordings.with_start(game, "settings speed=warp"), None, 422, "speed takes low, medium or high"),
        (unnamed, "A'); DROP TABLE games; --", 422, "name"),
        (unnamed, "anna", 422, "name"),
        (unnamed, "X" * 21, 422, "name"),
    ]
    for body, name, want, word in refusals:
        status, answer, _ = submit(port, body, name)
        check(status == want and word in answer.get("error", ""),
              "refused %r name %r: %d %r" % (body[:40], name, status, answer))

    # A body said to be over the cap is refused before it is read.
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(b"POST /api/v1/games HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % ((1 << 20) + 1))
        answer = s.recv(4096)
    check(answer.startswith(b"HTTP/1.1 413") and b"1 MiB" in answer, "over the size limit: %r" % answer[:60])

    # A body over the cap without its length: the connection is dropped.
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    conn.putrequest("POST", "/api/v1/games")
    conn.putheader("Transfer-Encoding", "chunked")
    conn.endheaders()
    dropped = False
    try:
        chunk = b"x" * 65536
        for _ in range(40):
            conn.send(b"%x\r\n%s\r\n" % (len(chunk), chunk))
        conn.send(b"0\r\n\r\n")
        r = conn.getresponse()
        dropped = r.status == 413
    except (OSError, http.client.HTTPException):
        dropped = True
    conn.close()
    check(dropped, "a chunked body over the cap is not taken")

    paging = [
        ("", 200), ("?limit=1", 200), ("?offset=2&limit=100", 200), ("?offset=-1", 400), ("?offset=abc", 400),
        ("?limit=0", 400), ("?limit=101", 400), ("?limit=1e3", 400), ("?offset=99999999999999999999", 400),
        ("?limit=", 400), ("?offset=1%27%20OR%201=1", 400),
    ]
    for query, want in paging:
        status, body, _ = request(port, "GET", "/api/v1/boards/main" + query)
        check(status == want, "paging %r: %d %r" % (query, status, body))
    status, page, _ = request(port, "GET", "/api/v1/boards/main?offset=1&limit=1")
    check(status == 200 and page["total"] == 3 and [e["rank"] for e in page["entries"]] == [2] and
          page["entries"][0]["name"] == "CARL", "the second page of one: %r" % page)
    status, _, _ = request(port, "GET", "/api/v1/boards/" + urllib.parse.quote("main' OR '1'='1"))
    check(status == 404, "a board that is not: %d" % status)
    status, _, _ = request(port, "GET", "/api/v1/games/nope/recording")
    check(status == 404, "a recording that is not: %d" % status)

    # A player's own place: the game and its neighbours.
    around = [
        ("?n=1", 200, [1, 2, 3]), ("?n=0", 200, [2]), ("", 200, [1, 2, 3]), ("?n=-1", 400, None),
        ("?n=51", 400, None), ("?n=x", 400, None),
    ]
    for query, want, ranks in around:
        status, body, _ = request(port, "GET", "/api/v1/boards/main/around/%s%s" % (second["id"], query))
        check(status == want and (ranks is None or [e["rank"] for e in body["entries"]] == ranks),
              "around %r: %d %r" % (query, status, body))
    status, _, _ = request(port, "GET", "/api/v1/boards/main/around/nope")
    check(status == 404, "around a game that is not: %d" % status)

    # Delete: the token given once, nothing else.
    gid = second["id"]
    for headers, want in [({}, 403), ({"Authorization": "Bearer " + sent["token"]}, 403),
                          ({"Authorization": "Bearer " + second["token"]}, 204)]:
        status, _, _ = request(port, "DELETE", "/api/v1/games/" + gid, headers=headers)
        check(status == want, "delete with %r: %d" % (headers, status))
    status, _, _ = request(port, "GET", "/api/v1/games/%s/recording" % gid)
    check(status == 404, "a deleted game's recording: %d" % status)
    status, _, _ = request(port, "DELETE", "/api/v1/games/" + gid, headers={"Authorization": "Bearer x"})
    check(status == 404, "a deleted game deleted again: %d" % status)
    if db.startswith("sqlite:"):
        gone_from_the_file(port, db[len("sqlite:"):])

    # The operator's hide, beside the running server.
    p = subprocess.run([SERVER, "hide", named["id"], "--db", db], capture_output=True, text=True,
                       timeout=30)
    check(p.returncode == 0, "hide: %d %r" % (p.returncode, p.stderr))
    p = subprocess.run([SERVER, "hide", "nope", "--db", db], capture_output=True, text=True, timeout=30)
    check(p.returncode == 1 and len(p.stderr.splitlines()) == 1, "hide of no game: %d %r" % (p.returncode, p.stderr))
    status, board, _ = request(port, "GET", "/api/v1/boards/main")
    check(status == 200 and [e["name"] for e in board["entries"]] == ["ANNA"] and board["total"] == 1,
          "after the delete and the hide: %r" % board)
    for path in ("/api/v1/games/%s/recording", "/api/v1/boards/main/around/%s"):
        status, _, _ = request(port, "GET", path % named["id"])
        check(status == 404, "a hidden game out of %s: %d" % (path, status))
    # A hidden game keeps its place among the games kept; a deleted one is gone.
    status, _, _ = submit(port, recordings.padded(unnamed, "key 32", "# hidden"), "BO B")
    check(status == 409, "the hidden game padded: %d" % status)
    status, again, _ = submit(port, recordings.padded(recordings.whole_game("CARL"), "key 32", "# deleted"))
    check(status == 201 and again["name"] == "CARL", "the deleted game padded: %d %r" % (status, again))

    # A recording of two games counts the last one begun, with its own frames.
    status, last, _ = submit(port, recordings.two_games("ANNA", "DORA"))
    check(status == 201 and last["name"] == "DORA" and last["score"] == sent["score"] and
          last["frames"] == sent["frames"], "the second of two games: %d %r" % (status, last))


def counted(port, db):
    """The board's count, read again at once, after this server's own
    changes at once, and after another's (the operator's hide) within a
    second."""
    def total():
        status, board, _ = request(port, "GET", "/api/v1/boards/main?limit=1")
        return board["total"] if status == 200 else status

    before = total()
    status, sent, _ = submit(port, recordings.whole_game("KIT"))
    check(status == 201 and total() == before + 1, "the count at once after a game taken: %d" % status)
    if status != 201:
        return
    status, _, _ = request(port, "DELETE", "/api/v1/games/" + sent["id"],
                           headers={"Authorization": "Bearer " + sent["token"]})
    check(status == 204 and total() == before, "the count at once after a delete: %d" % status)
    status, sent, _ = submit(port, recordings.whole_game("LEE"))
    check(status == 201 and total() == before + 1, "the count of another game: %d" % status)
    if status != 201:
        return
    p = subprocess.run([SERVER, "hide", sent["id"], "--db", db], capture_output=True, text=True, timeout=30)
    hidden = time.monotonic()
    check(p.returncode == 0, "hide: %d %r" % (p.returncode, p.stderr))
    time.sleep(max(0.0, 1.05 - (time.monotonic() - hidden)))
    check(total() == before, "another's change counted within a second")


def gone_from_the_file(port, path):
    """A game deleted leaves none of its bytes in the board's file, once
    the log is written back to it."""
    marker = "# a comment no other game holds: 7f3a91c2"
    status, body, _ = submit(port, recordings.padded(recordings.whole_game("DORA"), "activate", marker))
    check(status == 201, "the game to delete: %d %r" % (status, body))
    if status != 201:
        return
    status, _, _ = request(port, "DELETE", "/api/v1/games/" + body["id"],
                           headers={"Authorization": "Bearer " + body["token"]})
    with sqlite3.connect(path) as c:
        c.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    kept = b"".join(open(f, "rb").read() for f in (path, path + "-wal") if os.path.exists(f))
    check(status == 204 and marker.encode() not in kept,
          "a deleted game's recording left in the file: %d, %s" % (status, marker.encode() in kept))


def taken_and_deleted(port, recording, name, what):
    """A game the board takes, deleted again so that the board is as it was."""
    status, body, _ = submit(port, recording, name)
    check(status == 201, "%s: %d %r" % (what, status, body))
    if status == 201:
        request(port, "DELETE", "/api/v1/games/" + body["id"], headers={"Authorization": "Bearer " + body["token"]})


def same_game(port, game, sent):
    """The game on the board sent again in recordings padded around it,
    each refused as the same game; another game is taken."""
    wasd = {38: 87, 40: 83, 37: 65, 39: 68}
    two = recordings.two_games(sent["name"], "ZED")
    padded = [
        ("a comment in the game", recordings.padded(game, "key 32", "# sent again")),
        ("a blank line in the game", recordings.padded(game, "key 32", "")),
        ("lines after the name was saved", game + "key 13\nframe\nframe\nframe\n"),
        ("a game begun after it and never ended", two[:two.index("\n", len(game) + 4000) + 1]),
        ("after an earlier game that ended", recordings.two_games("EVE", sent["name"])),
        ("passes at the title before it", recordings.idle_at_title(game, 300)),
        ("keys and speed of the player's own", recordings.with_start(
            recordings.keys_remapped(game, wasd), "settings up=W down=S left=A right=D speed=high")),
    ]
    for what, recording in padded:
        status, body, _ = submit(port, recording)
        check(status == 409 and body == {"error": "this game is on the board already"},
              "the same game, %s: %d %r" % (what, status, body))
    status, board, _ = request(port, "GET", "/api/v1/boards/main")
    check(status == 200 and [e["id"] for e in board["entries"]] == [sent["id"]],
          "the game once on the board: %r" % board)
    # A frame more of standing at the start is another game.
    taken_and_deleted(port, recordings.whole_game(sent["name"], stand=1), None, "a frame's difference")


def migrated(db):
    """A board kept before games had keys: its games stay on it, keyless,
    and one of them padded is taken once more; rekey gives the others
    theirs, so that from then on none is taken again. The board is left
    empty again."""
    games = [recordings.whole_game("OLD"), recordings.whole_game("LATE")]
    proc, port = start(db)
    try:
        kept = [submit(port, game)[1] for game in games]
        _, packed, _ = request(port, "POST", "/api/v1/packs", open(recordings.EXAMPLE_PACK, "rb").read())
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=30)
    check(all("id" in body for body in kept), "the games on the board to be: %r" % kept)
    # And before packs were named by their levels.
    sql(db, "DROP INDEX packs_by_levels; ALTER TABLE packs DROP COLUMN levels; "
            "DROP INDEX games_by_key; ALTER TABLE games DROP COLUMN game_key; "
            "DELETE FROM schema_migrations WHERE version >= 3")
    pack_game = recordings.pack_game(recordings.levels_of(BUILD, recordings.EXAMPLE_PACK), "OLD")
    old = games[0]
    proc, port = start(db)
    try:
        answers = [submit(port, r) for r in (old, recordings.padded(old, "key 32", "# padded"),
                                             recordings.padded(old, "key 32", ""))]
        check([a[0] for a in answers] == [409, 201, 409], "the old game, bytes and padded twice: %r" %
              [a[:2] for a in answers])
        kept.append(answers[1][1])
        status, board, _ = request(port, "GET", "/api/v1/boards/main")
        check(status == 200 and board["total"] == 3 and board["entries"][0]["id"] == kept[0].get("id"),
              "the old game kept first: %r" % board)
        status, body, _ = submit(port, pack_game)
        check(status == 422 and "publish the pack first" in body.get("error", ""),
              "a game on a pack kept before packs were named, before the rekey: %r %r" % (status, body))
        # Beside the running server.
        p = subprocess.run([SERVER, "rekey", "--db", db, "--workers", "2"], capture_output=True, text=True,
                           timeout=120)
        check(p.returncode == 0 and p.stdout == "quenzar-server: packs named: 1; no longer the pack of their board: 0\n"
              "quenzar-server: keys given: 1; games kept already, left without: 1; "
              "not replayed to a game: 0\n" and p.stderr == "quenzar-server: game %s is a game kept "
              "already: left without a key\n" % kept[0].get("id"), "rekey: %d %r %r" % (p.returncode, p.stdout,
                                                                                       p.stderr))
        status, _, _ = submit(port, recordings.padded(games[1], "key 32", "# padded"))
        check(status == 409, "a game given its key, padded: %d" % status)
        keys = sql(db, "SELECT name, CASE WHEN game_key IS NULL THEN 'none' ELSE 'kept' END FROM games "
                       "ORDER BY sent_at")
        check(keys == [("OLD", "none"), ("LATE", "kept"), ("OLD", "kept")], "the games' keys: %r" % keys)
        status, body, _ = submit(port, pack_game)
        check(status == 201 and body["board"] == packed.get("board"), "the game on the pack once it is named: %r %r" %
              (status, body))
        kept.append(body)
        for body in kept:
            if body and "id" in body:
                request(port, "DELETE", "/api/v1/games/" + body["id"],
                        headers={"Authorization": "Bearer " + body["token"]})
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=30)
    p = subprocess.run([SERVER, "rekey", "--db", db, "--listen", "127.0.0.1:0"], capture_output=True, text=True,
                       timeout=30)
    check(p.returncode == 2 and p.stderr.splitlines()[-1:] == ["Try 'quenzar-server --help'."],
          "rekey with an option it does not take: %d %r" % (p.returncode, p.stderr))


def held_replays(db):
    """The only worker stopped mid-replay and more games sent than the
    server has threads: the board and /healthz are answered meanwhile, and
    every game once the worker goes on."""
    proc, port = client.start(BUILD, db, "--workers", "1", "--connections-per-address", "1000")
    senders = []
    try:
        worker = None
        for _ in range(20):
            sender, answer = in_background(port, recordings.IDLE)
            senders.append((sender, answer))
            worker = worker_of(proc.pid)
            # A worker found may finish before it is stopped: tried again.
            try:
                if worker:
                    os.kill(worker, signal.SIGSTOP)
                    if not answer:
                        break
                    os.kill(worker, signal.SIGCONT)
            except ProcessLookupError:
                pass
            worker = None
        check(worker is not None, "the worker was stopped mid-replay in 20 tries")
        if worker is None:
            return
        threads = 2 * os.cpu_count()
        senders += [in_background(port, recordings.IDLE) for _ in range(threads + 2)]
        for path in ("/healthz", "/api/v1/boards/main"):
            try:
                status, _, _ = request(port, "GET", path, timeout=10)
            except OSError as e:
                status = repr(e)
            check(status == 200, "%s while every game waits on the worker: %s" % (path, status))
        os.kill(worker, signal.SIGCONT)
        for sender, answer in senders:
            sender.join(60)
        statuses = [answer.get("r", (None,))[0] for _, answer in senders]
        check(statuses == [422] * len(senders), "each game answered once the worker goes on: %r" % statuses)
    finally:
        proc.send_signal(signal.SIGTERM)
        check(proc.wait(timeout=60) == 0, "the server ends after the held replays")


def faults(proc, port):
    # A worker killed mid-replay costs its one submission a 503. A worker
    # that draws nothing may finish between being found and the kill: that
    # game is refused as it should be, and the kill is tried again.
    killed = None
    for _ in range(20):
        sender, answer = in_background(port, recordings.IDLE)
        worker = worker_of(proc.pid)
        if worker:
            try:
                os.kill(worker, signal.SIGKILL)
            except ProcessLookupError:
                pass
        sender.join(60)
        status, body, r = answer.get("r", (None, None, None))
        if status == 422 and body == {"error": "no game was begun"}:
            continue
        killed = (status, body, r)
        break
    check(killed is not None, "a worker was caught mid-replay in 20 tries")
    if killed:
        status, body, r = killed
        check(status == 503 and r.getheader("Retry-After"), "a worker killed: %r %r" % (status, body))
    status, body, _ = request(port, "GET", "/healthz")
    check(status == 200, "the server goes on after its worker died: %d" % status)

    # SIGTERM while a game is replayed: it is answered, then the server ends.
    # On a busy machine the worker may be done before it is found: the game
    # is sent again until one is caught.
    for _ in range(20):
        sender, answer = in_background(port, recordings.IDLE)
        caught = worker_of(proc.pid, 5) is not None
        if caught:
            break
        sender.join(60)
    check(caught, "a worker caught replaying in 20 tries")
    proc.send_signal(signal.SIGTERM)
    sender.join(60)
    status, body, _ = answer.get("r", (None, None, None))
    check(status == 422 and "no game was begun" in body["error"], "the game held at SIGTERM: %r %r" % (status, body))


if __name__ == "__main__":
    main()
