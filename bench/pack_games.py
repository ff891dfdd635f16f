#!/usr/bin/env python3
"""What a pack costs the board's worker: the same game of more than five
minutes (tests/server/recordings.py) replayed by quenzar-replay on the
game's own levels and with --pack on the game's own fifty levels sent as
a pack (the same levels, so the same play); and a recording of the menus
alone on the game's own levels, the example pack and the fifty: the
worker's start with each. The runs alternate over ROUNDS rounds of GAMES
replays each; a replay's cost is the worker's CPU time, not the clock's.

Usage: bench/pack_games.py [BUILD] [ROUNDS] [GAMES]   (build/, 5 rounds of 40)"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "server"))
import recordings  # noqa: E402

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build"))
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
count = int(sys.argv[3]) if len(sys.argv) > 3 else 40
worker = os.path.join(build, "quenzar-replay")
data = os.path.join(build, "data")
LEVELS = os.path.join(HERE, "..", "levels")


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def replayed(given, options, want):
    """The worker's CPU seconds a replay, its verdict checked."""
    before = children_cpu()
    for _ in range(count):
        p = subprocess.run([worker, *options, data], input=given, stdout=subprocess.PIPE, timeout=120)
        if p.returncode != 0 or not p.stdout.startswith(want):
            sys.exit("not %r: %d %r" % (want, p.returncode, p.stdout[:200]))
    return (children_cpu() - before) / count


def main():
    game = recordings.whole_game("ANNA", stand=recordings.FIVE_MINUTES)
    menus = recordings.HEADER + "\nactivate 1\n" + "frame\n" * 10
    fifty = "\n".join(open(os.path.join(LEVELS, "%02d.txt" % n)).read() for n in range(1, 51))
    example = open(recordings.EXAMPLE_PACK).read()
    with tempfile.TemporaryDirectory() as scratch:
        named = {}
        for name, text in (("fifty", fifty), ("example", example)):
            path = os.path.join(scratch, name + ".txt")
            with open(path, "w") as f:
                f.write(text)
            named[text] = recordings.levels_of(build, path)

    def on(text, recording):
        sent = recordings.on_pack(recording, named[text])
        return ("%d\n%s%s" % (len(text.encode()), text, sent)).encode()

    played = b"game 5 1 6055\nname ANNA\n"
    runs = [
        ("a game, the game's own levels", game.encode(), [], played),
        ("a game, --pack of the fifty (%d bytes)" % len(fifty), on(fifty, game), ["--pack"], played),
        ("the menus alone, the game's own levels", menus.encode(), [], b"refused no game"),
        ("the menus alone, --pack of the example's three", on(example, menus), ["--pack"], b"refused no game"),
        ("the menus alone, --pack of the fifty", on(fifty, menus), ["--pack"], b"refused no game"),
    ]
    took = [[] for _ in runs]
    for _ in range(rounds):
        for i, (label, given, options, want) in enumerate(runs):
            took[i].append(replayed(given, options, want))
    for (label, _, _, _), times in zip(runs, took):
        print("%-48s %6.2f ms (median of %d rounds of %d; %.2f to %.2f)" %
              (label, statistics.median(times) * 1000, rounds, count, min(times) * 1000, max(times) * 1000))


if __name__ == "__main__":
    main()
