#!/usr/bin/env python3
"""Games sent while packs are proven, against the same games alone, in
this run: quenzar-server --workers 2 on a scratch SQLite board, GAMES
whole games (tests/server/recordings.py, each with its own name typed)
sent one every 0.1 s, each on a connection of its own as players come,
first alone (the baseline), then while two packs of fifty levels that the
bot searches to the end of the pack's budget are sent at once. Prints each
run's p50, p99 and max latency, the ratios to the baseline, and what the
packs were answered.

Usage: bench/pool.py BUILD [--games N]"""
import argparse
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "server"))
import client  # noqa: E402
import faults  # noqa: E402
from pool_test import paced, percentile, tangles, while_proven  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("--games", type=int, default=50)
args = parser.parse_args()


def figures(answers):
    if any(status != 201 for status, _, _ in answers):
        sys.exit("a game was not taken: %r" % sorted({status for status, _, _ in answers}))
    took = [t for _, t, _ in answers]
    return percentile(took, 0.5), percentile(took, 0.99), max(took)


def main(scratch):
    proc, port = client.start(os.path.abspath(args.build), "sqlite:" + os.path.join(scratch, "board.db"),
                              "--workers", "2")
    try:
        alone = figures(paced(port, [faults.game("A", i) for i in range(args.games)], 0.1))
        games, packs = while_proven(proc, port, [tangles(m) for m in "XY"],
                                    [faults.game("P", i) for i in range(args.games)], 0.1)
        proven = figures(games)
    finally:
        proc.terminate()
        proc.wait(timeout=120)
    print("quenzar-server --workers 2, %d games sent one every 0.1 s:" % args.games)
    print("  alone:                        p50 %7.3f s, p99 %7.3f s, max %7.3f s   (the baseline)" % alone)
    print("  while two packs are proven:   p50 %7.3f s, p99 %7.3f s, max %7.3f s" % proven)
    print("                                p50 x%.1f, p99 x%.1f, max x%.1f the baseline" %
          tuple(p / a for p, a in zip(proven, alone)))
    print("  the packs: %s" % ", ".join("%d%s in %.1f s" % (s, " Retry-After " + r if r else "", t)
                                       for s, r, t, _ in sorted(packs, key=lambda p: p[2])))


if __name__ == "__main__":
    scratch = tempfile.mkdtemp(prefix="quenzar-pool-")
    try:
        main(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
