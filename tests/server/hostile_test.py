#!/usr/bin/env python3
"""quenzar-server against bad input, as a table of cases: what is sent,
what the client must see, and the board unchanged after it; packs of
levels the bot cannot prove or the board cannot take; games sent to a
board that is not theirs, or to none where their levels name two; then the
connection limits (headers dripped a byte a second, a body that never
ends, a thousand connections from one address) while another caller is
served within its usual latency; the per-address rate limits; CORS.

Usage: hostile_test.py BUILD_DIR [--db URL]    (a scratch SQLite file by default)"""
import os
import re
import shutil
import socket
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import client  # noqa: E402
import recordings  # noqa: E402
from client import request, submit  # noqa: E402
from packs_test import SEALED, TWINS, YARD  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
DB = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--db" else None
HEADER = recordings.HEADER + "\n"
from client import check, failures  # noqa: E402


def raw(port, data, source="127.0.0.1", wait=15):
    """Sends bytes as they are and reads until the server closes: the
    status it answered (None for none) and how long it took."""
    t0 = time.monotonic()
    s = socket.create_connection(("127.0.0.1", port), timeout=wait, source_address=(source, 0))
    got = b""
    try:
        s.sendall(data)
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            got += chunk
    except OSError:
        pass
    s.close()
    status = int(got[9:12]) if got.startswith(b"HTTP/1.") and len(got) >= 12 else None
    return status, time.monotonic() - t0


def q(text):
    return urllib.parse.quote(text, safe="")


# A game begun from the title and then left, filling the 1 MiB a
# recording may hold with frames: it never ends and never reaches a name.
BEGUN = HEADER + "activate 1\nframe\nframe\nkey 13\nframe\nframe\nkey 13\n"
NEVER_ENDS = BEGUN + "frame\n" * ((1048576 - len(BEGUN)) // 6)


def table(port, game_id):
    unnamed = recordings.whole_game(name_entry=False)
    wrong = "Bearer %27%20OR%20%271%27=%271"
    rows = [
        # what it is, method, path, body, status, a word of the error
        ("every line but the header refused: another kind", "POST", "/api/v1/games",
         "# quenzar recording 2\nframe\n", 422, "not a recording"),
        ("an unknown command", "POST", "/api/v1/games", HEADER + "jump 3\n", 422, "line 2"),
        ("a command a recording never holds: shot", "POST", "/api/v1/games", HEADER + "shot /tmp/x.png\n", 422,
         "line 2"),
        ("a command a recording never holds: start", "POST", "/api/v1/games", HEADER + "start 5\n", 422, "line 2"),
        ("a step short of its numbers", "POST", "/api/v1/games", HEADER + "mouse 1\n", 422, "line 2"),
        ("a number that is no whole number", "POST", "/api/v1/games", HEADER + "key 1.5\n", 422, "line 2"),
        ("a number in hex", "POST", "/api/v1/games", HEADER + "key 0x10\n", 422, "line 2"),
        ("a digit from another script", "POST", "/api/v1/games", HEADER + "key \u0661\n", 422, "\\xd9\\xa1"),
        ("a line over 64 KiB", "POST", "/api/v1/games", HEADER + "key " + "1" * 70000 + "\n", 422, "line 2"),
        ("odd bytes in a line", "POST", "/api/v1/games", HEADER + "key \xff\xfe\x01\n", 422, "\\x"),
        ("1 MiB of a game that never ends (the frame budget's case within the cap)", "POST", "/api/v1/games",
         NEVER_ENDS, 422, "did not end"),
        ("a name with a NUL sent as %00", "POST", "/api/v1/games?name=A%00B", unnamed, 422, "name"),
        ("a name of SQL", "POST", "/api/v1/games?name=" + q("X'); DELETE FROM games; --"), unnamed, 422, "name"),
        ("a name in UTF-8", "POST", "/api/v1/games?name=" + q("\u00c9LISE"), unnamed, 422, "name"),
        ("a name empty", "POST", "/api/v1/games?name=", unnamed, 422, "name"),
        ("paging: offset negative", "GET", "/api/v1/boards/main?offset=-5", None, 400, "offset"),
        ("paging: offset past its most", "GET", "/api/v1/boards/main?offset=1000000001", None, 400, "offset"),
        ("paging: offset with a plus", "GET", "/api/v1/boards/main?offset=%2B1", None, 400, "offset"),
        ("paging: offset with a space", "GET", "/api/v1/boards/main?offset=%201", None, 400, "offset"),
        ("paging: offset with a NUL", "GET", "/api/v1/boards/main?offset=1%00x", None, 400, "offset"),
        ("paging: limit huge", "GET", "/api/v1/boards/main?limit=" + "9" * 40, None, 400, "limit"),
        ("paging: limit in hex", "GET", "/api/v1/boards/main?limit=0x10", None, 400, "limit"),
        ("paging: limit an odd byte", "GET", "/api/v1/boards/main?limit=%ff", None, 400, "limit"),
        ("paging: n a float", "GET", "/api/v1/boards/main/around/%s?n=1e1" % game_id, None, 400, "n is"),
        ("a board of SQL", "GET", "/api/v1/boards/" + q("main' OR 1=1 --"), None, 404, "board"),
        ("a game id of SQL", "GET", "/api/v1/games/%s/recording" % q("' OR '1'='1"), None, 404, "game"),
        ("around a game id of SQL", "GET", "/api/v1/boards/main/around/" + q("x' UNION SELECT 1 --"), None, 404,
         "game"),
        ("a delete of SQL, token of SQL", "DELETE", "/api/v1/games/" + q("' OR 1=1 --"), None, 404, "game"),
    ]
    for what, method, path, body, want, word in rows:
        headers = {"Authorization": urllib.parse.unquote(wrong)} if method == "DELETE" else {}
        status, answer, _ = request(port, method, path, body.encode("utf-8", "surrogateescape") if body else None,
                                    headers)
        said = answer.get("error", "") if isinstance(answer, dict) else ""
        check(status == want and word in said, "%s: %d %r" % (what, status, said[:80]))
        print("  %-72s %d" % (what, status))
    status, _, _ = request(port, "DELETE", "/api/v1/games/" + game_id,
                           headers={"Authorization": urllib.parse.unquote(wrong)})
    check(status == 403, "the board's game deleted with a token of SQL: %d" % status)
    print("  %-72s %d" % ("the board's game deleted with a token of SQL", status))

    # What the library itself refuses, sent as raw bytes.
    raws = [
        ("a path of 70,000 bytes", b"GET /api/v1/games/" + b"a" * 70000 + b"/recording HTTP/1.1\r\nHost: x\r\n\r\n",
         414),
        ("a header of 70,000 bytes", b"GET /healthz HTTP/1.1\r\nHost: x\r\nX: " + b"a" * 70000 + b"\r\n\r\n", 431),
        ("a method that is none of the API's", b"BREW /api/v1/games HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         405),
        ("odd bytes in a header", b"GET /healthz HTTP/1.1\r\nHost: x\r\nX-A: \xff\xfe\x01\r\nConnection: close\r\n\r\n",
         200),
    ]
    for what, data, want in raws:
        status, _ = raw(port, data)
        check(status == want, "%s: %r" % (what, status))
        print("  %-72s %s" % (what, status))


# A level the bot plays to the end of its budget of world frames without
# finishing it; fifty of them, under codes of their own, spend the whole
# pack's budget in the first five.
TANGLE = """code: TANGLE%s
text: Past the bot
grid:
P...+##.+..MMM+
.#.#+#+###.#.##
.++..+.+++..+..
.#+#.#.#+###+#.
++...+.+..+.M+.
+#+#.#+###.#.#.
+##+....++.+M+.
+#.#+#.#.###.#.
++.M.+..#MM.#..
##+#+#+###.#.#.
...++.#+.#.+.+E
"""
TANGLES = "\n".join(TANGLE % (chr(65 + i // 26) + chr(65 + i % 26)) for i in range(50))
# Far more than the pack's budget takes to step, far less than the worker's deadline.
PACK_BUDGET_S = 90


def yard_with(row, text):
    """The example's first level, a pack the bot finishes, with grid row
    `row` (0 the first, on the pack's fourth line) written as `text`."""
    rows = YARD.split("\n")
    rows[3 + row] = text
    return "\n".join(rows)


def packs(port):
    """Packs the bot cannot prove or the board cannot take, each refused with
    the checker's lines naming the pack's line and column; the same pack
    sent twice; boards of packs that are not."""
    rows = [
        # what it is, the body, a line the checker must give (a regex)
        ("an unwinnable level after a winnable one", YARD + "\n" + SEALED,
         r"level 2: not winnable: it has a monster cut off.*"),
        ("a grid row too short", yard_with(4, "P..+"), r"pack:8:5: level 1 has a grid row of 4 characters, not 15"),
        ("a grid row too long", yard_with(4, "." * 16), r"pack:8:16: level 1 has a grid row of 16 characters, not 15"),
        ("an unknown cell", yard_with(4, "...X..........."), r"pack:8:4: level 1 has an unknown grid character 'X'"),
        ("no player start", YARD.replace("P..+", "...+"), r"pack:4:1: level 1 has no player start 'P'"),
        ("no exit", YARD.replace("M.............E", "M.............."), r"pack:4:1: level 1 has no exit"),
        ("an empty body", "", r"pack:1:1: level 1 is missing: the file holds no level"),
        ("51 levels", "\n".join([YARD] * 51), r"pack:\d+:1: level 51 is one too many: a pack holds at most 50"),
        ("a NUL in a grid row", yard_with(4, ".......\0......."), r"pack:8:8: level 1 has an unknown grid character.*"),
        ("a NUL in the text", YARD.replace("An open", "An\0open"), r"pack:2:7: level 1 has a text that is not .*"),
        ("odd bytes in the grid", yard_with(4, "..\xff\xfe..........."), r"pack:8:3: level 1 .*"),
    ]
    for what, text, want in rows:
        t0 = time.monotonic()
        status, answer, _ = request(port, "POST", "/api/v1/packs", text.encode("latin-1"))
        took = time.monotonic() - t0
        lines = answer.get("lines", []) if isinstance(answer, dict) else []
        check(status == 422 and answer.get("error") and any(re.fullmatch(want, line) for line in lines),
              "a pack with %s: %d %r" % (what, status, lines))
        print("  a pack: %-62s %d in %.2f s" % (what, status, took))
    # Bounded however long the bot would search.
    t0 = time.monotonic()
    status, answer, _ = request(port, "POST", "/api/v1/packs", TANGLES.encode(), timeout=200)
    took = time.monotonic() - t0
    lines = answer.get("lines", []) if isinstance(answer, dict) else []
    ran_out = "level 1: not winnable: no way found within 20000000 world frames (the budget ran out)"
    spent = "level %d: not winnable: the pack's budget of 100000000 world frames was spent before it"
    check(status == 422 and lines[:1] == [ran_out] and lines[5:] == [spent % n for n in range(6, 51)] and
          took < PACK_BUDGET_S, "fifty levels past the bot: %d in %.1f s, %r" % (status, took, lines[:7]))
    print("  a pack: %-62s %d in %.1f s" % ("fifty levels past the bot's budget", status, took))
    # SQL in a level's text is text: kept and given back as sent.
    sql = YARD.replace("text: An open yard", "text: '); DROP TABLE packs;--")
    status, answer, _ = request(port, "POST", "/api/v1/packs", sql.encode())
    board = answer.get("board", "") if isinstance(answer, dict) else ""
    status_kept, kept, _ = request(port, "GET", "/api/v1/packs/" + board)
    check(status == 201 and status_kept == 200 and kept == sql.encode(), "a pack with SQL in its text: %d %d" %
          (status, status_kept))
    print("  a pack: %-62s %d, fetched as sent" % ("SQL in a level's text", status))
    # Over the cap by its length: refused before it is read.
    status, _ = raw(port, b"POST /api/v1/packs HTTP/1.1\r\nHost: x\r\nContent-Length: 1048577\r\n\r\n" +
                    YARD.encode())
    check(status == 413, "a pack over 1 MiB: %r" % status)
    print("  a pack: %-62s %s" % ("over 1 MiB", status))
    # The same pack twice: kept once, its board answered both times.
    answers = [request(port, "POST", "/api/v1/packs", YARD.encode())[:2] for _ in range(2)]
    board = answers[0][1].get("board", "") if isinstance(answers[0][1], dict) else ""
    check([a[0] for a in answers] == [201, 200] and answers[1][1] == {"board": board},
          "the same pack twice: %r" % answers)
    status, kept, _ = request(port, "GET", "/api/v1/packs/" + board)
    check(status == 200 and kept == YARD.encode(), "the pack sent twice, kept: %d" % status)
    print("  a pack: %-62s %s, one pack kept" % ("the same twice", [a[0] for a in answers]))
    for what, path, want in (("a board no pack has", "/api/v1/packs/" + "0" * 64, 404),
                             ("a board of SQL", "/api/v1/packs/" + q("' OR '1'='1"), 404),
                             ("a board with a NUL", "/api/v1/packs/" + board[:10] + "%00", 404),
                             ("no board", "/api/v1/packs/", 404)):
        status, answer, _ = request(port, "GET", path)
        check(status == want and "error" in answer, "GET a pack, %s: %d %r" % (what, status, answer))
        print("  GET a pack: %-58s %d" % (what, status))


def pack_games(port, scratch):
    """Games on packs the board cannot take, as a table: each refused, and
    no board changed. The twins are two packs whose levels the game names
    alike, so that a game made on either names both."""
    boards = [request(port, "POST", "/api/v1/packs", text.encode())[1].get("board", "") for text in TWINS]
    path = os.path.join(scratch, "twin.txt")
    with open(path, "w") as f:
        f.write(TWINS[0])
    twins = recordings.levels_of(BUILD, path)
    twin, unkept = recordings.pack_game(twins), recordings.pack_game("0123456789abcdef")
    main_game = recordings.whole_game("ANNA")
    rows = [
        # what it is, the board asked for (None for none), the recording, status, a word of the error
        ("a game on a pack not kept", None, unkept, 422, "publish the pack first"),
        ("a board no pack has", "0" * 64, twin, 422, "publish the pack first"),
        ("a board whose pack's levels are not the game's", boards[0], unkept, 422, "not on the pack of board"),
        ("main for a game on a pack", "main", twin, 422, "not on main"),
        ("a pack's board for a game on the game's own levels", boards[0], main_game, 422, "goes on the board main"),
        ("no board for a game whose levels two packs name", None, twin, 422, "more than one pack kept"),
        ("a levels line of SQL", None, recordings.on_pack(main_game, "'; DELETE FROM packs; --"), 422,
         "publish the pack first"),
        ("a board in capitals", boards[0].upper(), twin, 400, "board is main"),
        ("a board a digit short", boards[0][:63], twin, 400, "board is main"),
        ("a board a digit long", boards[0] + "0", twin, 400, "board is main"),
        ("a board empty", "", twin, 400, "board is main"),
        ("a board MAIN", "MAIN", main_game, 400, "board is main"),
        ("a board with a NUL sent as %00", "main%00", main_game, 400, "board is main"),
        ("a board of SQL", q("main' OR '1'='1"), main_game, 400, "board is main"),
    ]
    before = [request(port, "GET", "/api/v1/boards/" + b)[1] for b in ["main"] + boards]
    for what, board, recording, want, word in rows:
        path = "/api/v1/games" + ("" if board is None else "?board=" + board)
        status, answer, _ = request(port, "POST", path, recording.encode())
        said = answer.get("error", "") if isinstance(answer, dict) else ""
        check(status == want and word in said, "%s: %d %r" % (what, status, said[:100]))
        print("  a game: %-63s %d" % (what, status))
    after = [request(port, "GET", "/api/v1/boards/" + b)[1] for b in ["main"] + boards]
    check(after == before and before[1]["total"] == 0, "the boards after the games refused: %r" % after)


def stored_as_sent(port):
    """Text the board takes is kept and shown byte for byte, SQL and all."""
    unnamed = recordings.whole_game(name_entry=False)
    odd = HEADER + "# \xff\xfe'; DROP TABLE games; --\r\n" + unnamed[len(HEADER):]
    kept = [
        ("a name that reads as SQL", unnamed, "DROP TABLE GAMES", "DROP TABLE GAMES"),
        ("a recording with odd bytes and SQL in a comment", odd, "ODD BYTES", "ODD BYTES"),
    ]
    for what, recording, name, shown in kept:
        data = recording.encode("latin-1")
        status, sent, _ = submit(port, data, name)
        check(status == 201 and sent["name"] == shown, "%s: %d %r" % (what, status, sent))
        if status != 201:
            continue
        status, back, _ = request(port, "GET", "/api/v1/games/%s/recording" % sent["id"])
        check(status == 200 and back == data, "%s: its recording as sent" % what)
        status, page, _ = request(port, "GET", "/api/v1/boards/main/around/%s?n=0" % sent["id"])
        check(status == 200 and page["entries"][0]["name"] == shown, "%s: shown as sent" % what)
        print("  %-72s 201, shown and fetched as sent" % what)
        request(port, "DELETE", "/api/v1/games/" + sent["id"], headers={"Authorization": "Bearer " + sent["token"]})


class Sampler:
    """Board reads one after another from an address of their own: their
    latencies, until stopped."""

    def __init__(self, port, source):
        self.port, self.source, self.times, self.errors = port, source, [], 0
        self.running = True
        self.thread = threading.Thread(target=self.run)
        self.thread.start()

    def run(self):
        while self.running:
            t0 = time.monotonic()
            try:
                status, _, _ = request(self.port, "GET", "/api/v1/boards/main", source=self.source, timeout=10)
            except OSError:
                status = None
            self.times.append(time.monotonic() - t0)
            self.errors += status != 200
            time.sleep(0.005)

    def stop(self):
        self.running = False
        self.thread.join()
        ordered = sorted(self.times)
        return ordered[len(ordered) * 99 // 100] if ordered else None, len(ordered), self.errors


def drip(port, result):
    """A request's headers a byte a second: when the server dropped it."""
    s = socket.create_connection(("127.0.0.1", port), timeout=60, source_address=("127.0.0.3", 0))
    t0 = time.monotonic()
    line = b"GET /api/v1/boards/main HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 200
    try:
        for ch in line:
            s.sendall(bytes([ch]))
            s.settimeout(1)
            try:
                if s.recv(100) == b"":
                    break
            except socket.timeout:
                pass
    except OSError:
        pass
    result["drip"] = time.monotonic() - t0
    s.close()


def endless_body(port, result):
    """A chunked submission that sends a small chunk every half second, for ever."""
    s = socket.create_connection(("127.0.0.1", port), timeout=60, source_address=("127.0.0.4", 0))
    t0 = time.monotonic()
    try:
        s.sendall(b"POST /api/v1/games HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
        s.sendall(b"%x\r\n%s\r\n" % (len(HEADER), HEADER.encode()))
        while time.monotonic() - t0 < 60:
            s.sendall(b"6\r\nframe\n\r\n")
            s.settimeout(0.5)
            try:
                got = s.recv(100)
                if got:
                    result["body answered"] = got[:12]
                break
            except socket.timeout:
                pass
    except OSError:
        pass
    result["body"] = time.monotonic() - t0
    s.close()


def flood(port, result):
    """A thousand connections from one address at once, each asking for the board."""
    held, served = [], 0
    for _ in range(1000):
        try:
            held.append(socket.create_connection(("127.0.0.1", port), timeout=10, source_address=("127.0.0.5", 0)))
        except OSError:
            pass
    time.sleep(0.5)
    for s in held:
        try:
            s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n")
        except OSError:
            pass
    for s in held:
        try:
            s.settimeout(5)
            served += s.recv(100).startswith(b"HTTP/1.1 200")
        except OSError:
            pass
    result["flood"] = (len(held), served)
    for s in held:
        s.close()
    status, _, _ = request(port, "GET", "/healthz", source="127.0.0.5")
    result["flood after"] = status


def limits(port):
    """Dripped headers, an endless body and a flood of connections at once,
    while a reader from an address of its own is timed against its own
    latency before them."""
    baseline = Sampler(port, "127.0.0.2")
    time.sleep(3)
    p99_before, n_before, errors_before = baseline.stop()
    during = Sampler(port, "127.0.0.2")
    result = {}
    attackers = [threading.Thread(target=f, args=(port, result)) for f in (drip, endless_body, flood)]
    for t in attackers:
        t.start()
    for t in attackers:
        t.join(90)
    p99_during, n_during, errors_during = during.stop()
    print("  headers dripped a byte a second: dropped after %.1f s" % result.get("drip", -1))
    check(9 <= result.get("drip", 0) <= 13, "dripped headers dropped at the header timeout: %r" % result.get("drip"))
    print("  a chunked body that never ends: dropped after %.1f s, answered %r" %
          (result.get("body", -1), result.get("body answered")))
    check(4 <= result.get("body", 0) <= 8 and "body answered" not in result,
          "an endless body dropped at the body timeout: %r" % result)
    opened, served = result.get("flood", (0, 0))
    print("  1000 connections from one address: %d opened, %d served; that address served after: %s" %
          (opened, served, result.get("flood after")))
    check(served == 32 and result.get("flood after") == 200, "the flood capped at 32: %r" % (result.get("flood"),))
    print("  another address meanwhile: p99 %.1f ms over %d reads (before: %.1f ms over %d), %d errors" %
          (p99_during * 1000, n_during, p99_before * 1000, n_before, errors_during + errors_before))
    check(errors_before == 0 and errors_during == 0 and p99_during <= max(3 * p99_before, 0.020),
          "the other caller's p99 held: %.4f against %.4f" % (p99_during, p99_before))


def rates(scratch):
    """Three games a minute and five reads a second for each address."""
    proc, port = client.start(BUILD, "sqlite:" + os.path.join(scratch, "rates.db"), "--workers", "1",
                              "--submit-rate", "3", "--read-rate", "5")
    try:
        reads = [request(port, "GET", "/api/v1/boards/main", source="127.0.0.6")[0] for _ in range(6)]
        status, answer, r = request(port, "GET", "/api/v1/boards/main", source="127.0.0.6")
        check(reads[:5] == [200] * 5 and reads[5] == 429 and r.getheader("Retry-After") == "1" and
              "try again" in answer["error"], "the sixth read in a second: %r %r" % (reads, answer))
        status, _, _ = request(port, "GET", "/api/v1/boards/main", source="127.0.0.7")
        check(status == 200, "another address reads meanwhile: %d" % status)
        time.sleep(1.1)
        status, _, _ = request(port, "GET", "/api/v1/boards/main", source="127.0.0.6")
        check(status == 200, "read again after its Retry-After: %d" % status)

        sent = [submit(port, "hello\n", source="127.0.0.6")[0] for _ in range(3)]
        t0 = time.monotonic()
        status, answer, r = submit(port, recordings.whole_game("LATE"), source="127.0.0.6")
        took = time.monotonic() - t0
        check(sent == [422] * 3 and status == 429 and r.getheader("Retry-After") == "20" and took < 0.5,
              "the fourth game in a minute, refused before its replay: %r %d %r %.2f" % (sent, status, answer, took))
        status, _, _ = request(port, "DELETE", "/api/v1/games/x", headers={"Authorization": "Bearer x"},
                               source="127.0.0.6")
        check(status == 429, "a delete counts as a game sent: %d" % status)
        status, _, _ = submit(port, "hello\n", source="127.0.0.7")
        check(status == 422, "another address sends meanwhile: %d" % status)
        print("  reads: 5 a second, the sixth 429 with Retry-After 1; games: 3 a minute, the fourth 429 "
              "with Retry-After 20 in %.0f ms; other addresses served" % (took * 1000))
    finally:
        proc.terminate()
        proc.wait(timeout=30)


def cors(scratch):
    origin = "https://play.example"
    asks = {"Origin": "https://elsewhere.example", "Access-Control-Request-Method": "POST"}
    for extra, want in (([], None), (["--allow-origin", origin], origin)):
        proc, port = client.start(BUILD, "sqlite:" + os.path.join(scratch, "cors.db"), "--workers", "1", *extra)
        try:
            for method, path in (("GET", "/api/v1/boards/main"), ("OPTIONS", "/api/v1/games"),
                                 ("POST", "/api/v1/games")):
                status, _, r = request(port, method, path, b"x" if method == "POST" else None, asks)
                check(r.getheader("Access-Control-Allow-Origin") == want and
                      (method != "OPTIONS" or (status == 204) == bool(want)),
                      "CORS %s %s with %r: %d %r" % (method, path, extra, status,
                                                     r.getheader("Access-Control-Allow-Origin")))
        finally:
            proc.terminate()
            proc.wait(timeout=30)
    print("  no CORS header unless --allow-origin names an origin; with it, that origin alone")


def main():
    scratch = tempfile.mkdtemp(prefix="quenzar-hostile-")
    try:
        db = DB or "sqlite:" + os.path.join(scratch, "board.db")
        proc, port = client.start(BUILD, db, "--workers", "2", "--body-timeout", "5")
        try:
            status, game, _ = submit(port, recordings.whole_game("ANNA"))
            check(status == 201, "the board's one game: %d" % status)
            before = client.whole_board(port)
            print("bad input:")
            table(port, game.get("id", "x"))
            packs(port)
            pack_games(port, scratch)
            stored_as_sent(port)
            check(client.whole_board(port) == before, "the board after the bad input is as it was")
            status, kept, _ = request(port, "GET", "/api/v1/games/%s/recording" % game.get("id", "x"))
            check(status == 200 and kept == recordings.whole_game("ANNA").encode(), "its game's recording kept")
            print("connections:")
            limits(port)
            check(client.whole_board(port) == before, "the board after the connection limits is as it was")
        finally:
            proc.terminate()
            proc.wait(timeout=30)
        # Of all those callers the server kept no address, and said the
        # thousand connections it turned away in a line, not one each.
        said = proc.stderr.read().decode(errors="replace").splitlines()
        check(not any("127.0.0." in line for line in said), "an address on standard error: %r" % said)
        check(len(said) <= 10, "the flood said in a few lines: %d, %r" % (len(said), said[:12]))
        if not DB:
            kept = b"".join(open(os.path.join(scratch, f), "rb").read() for f in os.listdir(scratch)
                            if f.startswith("board.db"))
            check(b"127.0.0." not in kept, "an address in the database")
        print("rates:")
        rates(scratch)
        print("CORS:")
        cors(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        sys.exit("%d failed" % len(failures))
    print("ok")


if __name__ == "__main__":
    main()
