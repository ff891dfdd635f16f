#!/usr/bin/env python3
"""quenzar-server's packs of levels, on 127.0.0.1 and a scratch SQLite file:
a pack is kept under a board named by its levels only once the bot has
finished every level, and otherwise answered with the lines quenzar-levels
check gives the same text; the same levels sent again keep their board;
the pack kept is the pack sent, and outlasts a restart.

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

        # Other levels, another board.
        status, body, _ = post(port, YARD)
        check(status == 201 and body["board"] != board, "one level of the pack is a board of its own: %r" % body)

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
