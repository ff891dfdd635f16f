#!/usr/bin/env python3
"""quenzar-replay, the board's worker, gives the same verdict on a game
whether it draws its frames or not: each recording of the table is checked
both ways, and the verdict must be the one the table expects.

Usage: worker_test.py BUILD"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import recordings  # noqa: E402

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build"))
WORKER = os.path.join(BUILD, "quenzar-replay")
DATA = os.path.join(BUILD, "data")


def verdict(recording, *options):
    p = subprocess.run([WORKER, *options, DATA], input=recording.encode(), stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=120)
    return p.returncode, p.stdout.decode()


def main():
    game = recordings.whole_game("ANNA")
    header = recordings.HEADER + "\n"
    cases = [
        # what the worker is given, the start of its verdict
        ("a whole game", game, "game 5 1 903\nname ANNA\n"),
        ("a game of five minutes", recordings.whole_game("BOB", stand=recordings.FIVE_MINUTES), "game 5 1 "),
        ("no name typed", recordings.whole_game(name_entry=False), "game 5 1 903\n"),
        ("the menus alone", header + "activate 1\nframe\nkey 13\nframe\nframe\nkey 40\nframe\n",
         "refused no game was begun"),
        ("half a game", game[:len(game) // 2], "refused the game did not end"),
        ("the header alone", header, "refused no game was begun"),
        ("a line of a script", header + "activate 1\nframe\ndump x.json\n", "refused line 4: not in a recording"),
    ]
    failed = 0
    for what, recording, want in cases:
        unseen, drawn = verdict(recording), verdict(recording, "--drawn")
        if unseen != drawn or unseen[0] != 0 or not unseen[1].startswith(want) or \
                (want.endswith("\n") and unseen[1] != want):
            print("%s: not drawn %r, drawn %r, wanted %r" % (what, unseen, drawn, want))
            failed += 1
    if failed:
        sys.exit("%d failed" % failed)
    print("ok")


if __name__ == "__main__":
    main()
