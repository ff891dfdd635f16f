#!/usr/bin/env python3
"""quenzar-replay, the board's worker, gives the same verdict on a game
whether it draws its frames or not: each recording of the table is checked
both ways, and the verdict must be the one the table expects; so too each
game of the table played on a pack sent ahead of it.

Usage: worker_test.py BUILD"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import recordings  # noqa: E402

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build"))
WORKER = os.path.join(BUILD, "quenzar-replay")
DATA = os.path.join(BUILD, "data")


# The arrows' codes to W, S, A and D.
WASD = {38: 87, 40: 83, 37: 65, 39: 68}
# A table of ten rows of 5 points: a score of 5 enters it only in the last row.
TABLE_OF_ONE = ("5a454e4f" + "00" * 16 + "05000000") * 10


def on_pack(pack, recording):
    """The worker's input for a game on `pack`: the pack's length, the pack, the recording."""
    return "%d\n%s%s" % (len(pack.encode()), pack, recording)


def verdict(recording, *options, data=DATA):
    """The worker's status, its verdict without the course of a game, and
    the course's digest, which the server's tests check by telling games
    apart with it."""
    p = subprocess.run([WORKER, *options, data], input=recording.encode(), stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=120)
    said = p.stdout.decode()
    course = re.search(r"^course ([0-9a-f]{32})\n\Z", said, re.M)
    if course:
        said = said[:course.start()]
    elif said.startswith("game "):
        said += "(no course)"
    return p.returncode, said, course and course.group(1)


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
        # A start of the player's own: the same game with keys of their own.
        ("keys of the player's own", recordings.with_start(recordings.keys_remapped(game, WASD),
                                                           "settings up=W down=S left=A right=D speed=high"),
         "game 5 1 903\nname ANNA\n"),
        ("the same keys without their start", recordings.keys_remapped(game, WASD), "game 0 1 751\nname ANNA\n"),
        ("a table to beat", recordings.with_start(game, "table " + TABLE_OF_ONE), "game 5 1 903\nname ANNA\n"),
        ("a table not beaten", recordings.with_start(game, "table " + TABLE_OF_ONE.replace("0500", "0600")),
         "game 5 1 903\n"),
        ("begun by Continue", recordings.begun_by_continue(2), "refused not a new game from level 1"),
        ("a new game after one begun by Continue", recordings.new_game_after_continue(2), "game 5 1 903\nname ANNA\n"),
        ("a start the game cannot take", recordings.with_start(game, "settings speed=warp"),
         "refused line 2: cannot take: settings speed=warp: \"speed=warp\": speed takes low, medium or high\n"),
        ("a start after the first pass", header + "activate 1\nframe\nprogress level=2\n",
         "refused line 4: cannot take: progress level=2: a start's line after the first pass\n"),
    ]
    pack = open(recordings.EXAMPLE_PACK).read()
    levels = recordings.levels_of(BUILD, recordings.EXAMPLE_PACK)
    packed = recordings.pack_game(levels)
    broken = pack.replace("M.............E", "M.............?", 1)
    on_own = "refused it was recorded on the game's own levels, not on the pack of levels %s\n" % levels
    packs = [
        ("a game on the pack", on_pack(pack, packed), "game 5 1 606\nname ANNA\n"),
        ("a game on the game's own levels", on_pack(pack, game), on_own),
        ("a game whose levels line comes after a command", on_pack(pack, packed.replace(
            "# levels %s\nactivate 1\n" % levels, "activate 1\n# levels %s\n" % levels)), on_own),
        ("a game on other levels", on_pack(pack, recordings.pack_game("0123456789abcdef")),
         "refused it was recorded on the pack of levels 0123456789abcdef, not on the pack of levels %s\n" % levels),
        ("a pack not written as a pack is", on_pack(broken, packed),
         "refused the board's pack is not written as a pack is: pack:18:15: level 1 has an unknown grid character '?'\n"),
    ]
    failed = 0
    for (what, recording, want), options in [(c, []) for c in cases] + [(c, ["--pack"]) for c in packs]:
        unseen, drawn = verdict(recording, *options), verdict(recording, *options, "--drawn")
        if unseen != drawn or unseen[0] != 0 or not unseen[1].startswith(want) or \
                (want.endswith("\n") and unseen[1] != want):
            print("%s: not drawn %r, drawn %r, wanted %r" % (what, unseen, drawn, want))
            failed += 1
    # The frame budget is past what the server's 1 MiB can hold: the worker
    # alone is given a game begun and left, not drawn (drawn, it takes a minute).
    begun = header + "activate 1\nframe\nframe\nkey 13\nframe\nframe\nkey 13\n"
    over = verdict(begun + "frame\n" * 2000001)
    if over[:2] != (0, "refused over the frame budget of 2000000 frames\n"):
        print("over the frame budget: %r" % (over,))
        failed += 1
    # A table in the data folder (quenzar --dir on it leaves one) is no
    # part of the game's data: the verdict is the recording's alone.
    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(DATA):
            os.symlink(os.path.join(DATA, name), os.path.join(folder, name))
        with open(os.path.join(folder, "hiscores.dat"), "wb") as f:
            f.write(bytes.fromhex(TABLE_OF_ONE.replace("0500", "0600")))
        p = subprocess.run([WORKER, folder], input=game.encode(), stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=120)
        if p.returncode != 0 or not p.stdout.decode().startswith("game 5 1 903\nname ANNA\n"):
            print("a table left in the data folder: %d %r" % (p.returncode, p.stdout))
            failed += 1
        # Nor is the pack's table, which a game played there on the pack leaves.
        with open(os.path.join(folder, "hiscores-%s.dat" % levels), "wb") as f:
            f.write(bytes.fromhex(TABLE_OF_ONE.replace("0500", "0600")))
        left = verdict(on_pack(pack, packed), "--pack", data=folder)
        if left[:2] != (0, "game 5 1 606\nname ANNA\n"):
            print("a pack's table left in the data folder: %r" % (left,))
            failed += 1
    # Without --pack a game on a pack is refused as the board of the game's own levels refuses it.
    alone = verdict(packed)
    if alone[:2] != (0, "refused made on a pack of levels: this board takes the game's own levels alone\n"):
        print("a game on a pack without its pack: %r" % (alone,))
        failed += 1
    if failed:
        sys.exit("%d failed" % failed)
    print("ok")


if __name__ == "__main__":
    main()
