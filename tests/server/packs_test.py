#!/usr/bin/env python3
"""quenzar-server's packs of levels, on 127.0.0.1 and a scratch SQLite file:
a pack is kept under a board named by its levels only once the bot has
finished every level, and otherwise answered with the lines quenzar-levels
check gives the same text; the same levels sent again keep their board;
the pack kept is the pack sent, and outlasts a restart. A game played on a
pack kept goes on that pack's board, found by its levels or named, and
nowhere else.

Usage: packs_test.py BUILD_DIR [DB]   (DB a --db URL, such as
postgresql://...; a scratch SQLite file when none is given)"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import client  # noqa: E402
import recordings  # noqa: E402
from client import request  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
DB = sys.argv[2] if len(sys.argv) > 2 else None
from client import check, failures  # noqa: E402


def start(db):
    return client.start(BUILD, db, "--workers", "2")

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
EXAMPLE = open(os.path.join(SOURCE, "levels", "examples", "pack.txt")).read()
LEVELS_TOOL = os.path.join(BUILD, "quenzar-levels")

# The example's first level, then one whose monster is shut in by solid
# walls where no blast reaches it.
YARD = EXAMPLE[EXAMPLE.index("code: YARD"):EXAMPLE.index("; 2:")]
SEALED = """code: SEALED
text: Shut in
grid:
P..+..........M
.#.#.#.#.#.#.#.
...+.f.........
.#.#.#.#.#.#.#.
...............
.#.#.#.#.#.#.#.
...........B..e
.#.#.#.#.#.#.#.
............###
.#.#.#.#.#.##M.
M............##
"""
# The first level alone twice, its text chosen so that the 64-bit FNV the
# game names levels by is the same for both (a search for two texts that
# take FNV-1a's state to the same value): a forged name.
TWINS = [YARD.replace("text: An open yard", "text: " + text) for text in ("83B3CC0CC4743569", "0FDDAF399FF72548")]
# Not in the levels' notation: a short grid row and a code too long.
MALFORMED = """code: WAYTOOLONGACODEFORANYLEVELOFTHEGAME
text: broken
grid:
P..............
.#.#.#.#.#.#.
"""


def tool_lines(scratch, text):
    """What quenzar-levels check says of the same text in a file named as the
    server names a pack: its faults, then its line for each level."""
    with open(os.path.join(scratch, "pack"), "w") as f:
        f.write(text)
    p = subprocess.run([LEVELS_TOOL, "check", "pack"], cwd=scratch, capture_output=True, text=True, timeout=120)
    return p.returncode, p.stderr.splitlines() + p.stdout.splitlines()


def post(port, text):
    return request(port, "POST", "/api/v1/packs", text.encode())


def send(port, recording, board=None, name=None):
    query = "&".join(k + "=" + v for k, v in (("board", board), ("name", name)) if v is not None)
    return request(port, "POST", "/api/v1/games" + ("?" + query if query else ""), recording.encode())


def pack_games(port, scratch, board, yard):
    """Games on the example pack (board) and on its first level alone
    (yard), each pack's levels named by the game itself."""
    with open(os.path.join(scratch, "yard.txt"), "w") as f:
        f.write(YARD)
    levels = recordings.levels_of(BUILD, recordings.EXAMPLE_PACK)
    yard_levels = recordings.levels_of(BUILD, os.path.join(scratch, "yard.txt"))
    game = recordings.pack_game(levels, "ANNA")

    # Found by its levels: on the pack's board, ranked there, and not on main.
    status, kept, _ = send(port, game)
    check(status == 201 and kept.get("board") == board and kept.get("name") == "ANNA" and kept.get("rank") == 1 and
          kept.get("level") == 1 and kept.get("frames", 0) > 0, "a game on the pack: %r %r" % (status, kept))
    status, page, _ = request(port, "GET", "/api/v1/boards/" + board)
    check(status == 200 and page["board"] == board and page["total"] == 1 and
          [(e["id"], e["score"]) for e in page["entries"]] == [(kept.get("id"), kept.get("score"))],
          "the pack's board: %r %r" % (status, page))
    status, around, _ = request(port, "GET", "/api/v1/boards/%s/around/%s?n=1" % (board, kept.get("id")))
    check(status == 200 and [e["rank"] for e in around["entries"]] == [1], "around the pack's game: %r" % around)
    status, main, _ = request(port, "GET", "/api/v1/boards/main")
    check(status == 200 and main["total"] == 0, "the main board keeps no game on a pack: %r" % main)
    status, pack, r = request(port, "GET", "/api/v1/games/%s/pack" % kept.get("id"))
    check(status == 200 and pack == EXAMPLE.encode() and r.getheader("Content-Type").startswith("text/plain"),
          "the game's pack is the pack sent: %r" % status)
    # The same game again, named by its board or padded, is on it already.
    for again, named in ((game, board), (recordings.padded(game, "key 32", "# padded"), None)):
        status, body, _ = send(port, again, named)
        check(status == 409, "the pack's game again (board %r): %r %r" % (named, status, body))
    # The same course on another pack (its first level alone, so the game
    # is played alike) is another board's game, the first on it.
    status, body, _ = send(port, recordings.pack_game(yard_levels, "ANNA"), yard)
    check(status == 201 and body.get("board") == yard and body.get("rank") == 1 and
          body.get("score") == kept.get("score") and body.get("frames") == kept.get("frames"),
          "the same course on the pack of its first level: %r %r" % (status, body))

    # A game on the game's own levels has no pack.
    status, body, _ = send(port, recordings.whole_game("BOB"))
    check(status == 201 and body.get("board") == "main", "a game on the game's own levels: %r %r" % (status, body))
    for game_id in (body.get("id"), "0" * 24):
        status, _, _ = request(port, "GET", "/api/v1/games/%s/pack" % game_id)
        check(status == 404, "the pack of %s: %r" % (game_id, status))

    # Two packs whose levels the game names alike: each takes the game
    # sent to its board, the same recording on both, and neither takes one
    # sent to no board (hostile_test.py sends that).
    twins = [os.path.join(scratch, "twin%d.txt" % i) for i in range(2)]
    for path, text in zip(twins, TWINS):
        with open(path, "w") as f:
            f.write(text)
    named = [recordings.levels_of(BUILD, path) for path in twins]
    check(named[0] == named[1], "the twins' levels are named alike: %r" % named)
    boards = [post(port, text)[1].get("board") for text in TWINS]
    check(boards[0] != boards[1], "the twins are two boards: %r" % boards)
    twin_game = recordings.pack_game(named[0], "DORA")
    for twin, text in zip(boards, TWINS):
        status, body, _ = send(port, twin_game, twin)
        check(status == 201 and body.get("board") == twin and body.get("rank") == 1,
              "the twins' game on %s: %r %r" % (twin, status, body))
        status, pack, _ = request(port, "GET", "/api/v1/games/%s/pack" % body.get("id"))
        check(status == 200 and pack == text.encode(), "the twin's game's pack: %r" % status)
    totals = [request(port, "GET", "/api/v1/boards/" + b)[1].get("total") for b in ["main", board, yard] + boards]
    check(totals == [1, 1, 1, 1, 1], "the boards, a game each: %r" % totals)


def run(scratch):
    db = DB or "sqlite:" + os.path.join(scratch, "board.db")
    proc, port = start(db)
    try:
        # A winnable pack: kept, under a board of 64 hex digits.
        status, body, _ = post(port, EXAMPLE)
        board = body.get("board", "") if isinstance(body, dict) else ""
        check(status == 201 and re.fullmatch("[0-9a-f]{64}", board), "the example pack: %r %r" % (status, body))
        status, kept, r = request(port, "GET", "/api/v1/packs/" + board)
        check(status == 200 and kept == EXAMPLE.encode() and r.getheader("Content-Type").startswith("text/plain"),
              "the pack kept is the pack sent: %r" % status)

        # The same levels, written otherwise (no comments, other blank
        # lines), are the same board: answered with it, the first text kept.
        rewritten = "\n\n".join(re.sub(r"^;.*\n", "", EXAMPLE, flags=re.M).split("\n\n\n"))
        check(rewritten != EXAMPLE, "the rewritten pack differs in its text")
        for text in (EXAMPLE, rewritten):
            status, body, _ = post(port, text)
            check(status == 200 and body == {"board": board}, "the same levels again: %r %r" % (status, body))
        status, kept, _ = request(port, "GET", "/api/v1/packs/" + board)
        check(kept == EXAMPLE.encode(), "the same levels sent again leave the pack as it was kept")

        # Other levels, another board: kept, with no game on it yet.
        status, body, _ = post(port, YARD)
        yard = body.get("board", "")
        check(status == 201 and yard != board, "one level of the pack is a board of its own: %r" % body)
        status, page, _ = request(port, "GET", "/api/v1/boards/" + yard)
        check(status == 200 and page == {"board": yard, "total": 0, "entries": []}, "a pack's board with no game: %r" %
              page)
        pack_games(port, scratch, board, yard)

        # Not proven: 422 with the lines quenzar-levels check gives.
        for name, text, want_status in (("unwinnable", YARD + "\n" + SEALED, 1), ("malformed", MALFORMED, 2)):
            tool_status, want = tool_lines(scratch, text)
            check(tool_status == want_status, "quenzar-levels check of the %s pack: status %d" % (name, tool_status))
            status, body, _ = post(port, text)
            check(status == 422 and body.get("lines") == want and body.get("error"),
                  "the %s pack: %r %r, quenzar-levels said %r" % (name, status, body, want))
        _, unwinnable = tool_lines(scratch, YARD + "\n" + SEALED)
        check(re.fullmatch(r"level 1: winnable in \d+ frames", unwinnable[-2]) and
              unwinnable[-1].startswith("level 2: not winnable: it has a monster cut off"),
              "the unwinnable pack's lines: %r" % unwinnable)
        _, malformed = tool_lines(scratch, MALFORMED)
        check(malformed and all(re.match(r"pack:\d+:\d+: level 1 ", line) for line in malformed),
              "the malformed pack's lines name the pack, line and column: %r" % malformed)

        # A board no pack has, and what the paths do not take.
        cases = (("GET", "/api/v1/packs/" + "0" * 64, 404), ("GET", "/api/v1/packs/'%20OR%201=1--", 404),
                 ("GET", "/api/v1/packs", 405), ("DELETE", "/api/v1/packs/" + board, 405),
                 ("POST", "/api/v1/packs/" + board, 405))
        for method, path, want in cases:
            status, body, _ = request(port, method, path)
            check(status == want and "error" in body, "%s %s: %r %r" % (method, path, status, body))
    finally:
        proc.terminate()
        proc.wait(30)

    # What was kept outlasts the server.
    proc, port = start(db)
    try:
        status, kept, _ = request(port, "GET", "/api/v1/packs/" + board)
        check(status == 200 and kept == EXAMPLE.encode(), "the pack after a restart: %r" % status)
    finally:
        proc.terminate()
        proc.wait(30)


def main():
    scratch = tempfile.mkdtemp(prefix="quenzar-packs-")
    try:
        run(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        sys.exit("%d failed" % len(failures))
    print("ok")


if __name__ == "__main__":
    main()
