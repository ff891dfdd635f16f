#!/usr/bin/env python3
"""Many games saving one table at once.

Each round starts GAMES quenzar-headless runs on one --dir at random
moments; each loses a game, types a name of its own and saves, its save
slowed at random points (and, for some, its rename made to fail). Then:
every game that said nothing saved, and its entry went into the table as
it stood at that moment (each game's table afterwards is the one before it
with its name on top, so the saves form one chain and none is lost); every
game that said "not saved" is in no table; the table was whole at every
read made meanwhile; no new file is left beside it.

    stress.py BUILD [--rounds N] [--games N] [--seed N]
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROWS, RECORD = 10, 24
TAIL = b"a tail kept behind the table"
HERE = os.path.dirname(os.path.abspath(__file__))


def fail(message):
    print("stress: " + message, file=sys.stderr)
    sys.exit(1)


def table_bytes(names):
    out = b""
    for n in names:
        out += n.encode().ljust(20, b"\0") + (0).to_bytes(4, "little")
    return out


def names_of(data):
    rows = []
    for k in range(ROWS):
        raw = data[RECORD * k:RECORD * k + 20]
        rows.append(raw.split(b"\0", 1)[0].decode("latin-1").rstrip(" "))
    return rows


def script(name, wait_frames, dump):
    lines = ["frames 1", "key 32", "frames 1", "key 32", "frames 1"]
    for _ in range(4):
        lines += ["key 32", "frames 41", "frames 50", "key 32", "frames 1"]
    lines += ["key 32", "frames 1"]
    lines += ["key %d" % ord(c) for c in name]
    lines += ["frames %d" % wait_frames, "key 13", "frames 2", "dump " + dump]
    return "\n".join(lines) + "\n"


def slow_library(scratch, build):
    if not shutil.which("cc"):
        return None
    ldd = subprocess.run(["ldd", os.path.join(build, "quenzar-headless")], capture_output=True, text=True).stdout
    if "libasan" in ldd:
        return None  # the sanitizer's runtime must come first
    lib = os.path.join(scratch, "cut.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", lib, os.path.join(HERE, "cut.c"), "-ldl"], check=True)
    return lib


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=12)
    parser.add_argument("--games", type=int, default=8)
    parser.add_argument("--seed", type=int, default=20261218)
    parser.add_argument("--slow-us", type=int, default=15000)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    rng = random.Random(args.seed)
    scratch = tempfile.mkdtemp(prefix="quenzar-stress.")
    try:
        run(args, build, rng, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run(args, build, rng, scratch):
    lib = slow_library(scratch, build)
    game_dir = os.path.join(scratch, "game")
    dumps = os.path.join(scratch, "dumps")
    os.makedirs(game_dir)
    os.makedirs(dumps)
    game_data = sorted(os.listdir(os.path.join(build, "data")))
    for f in game_data:
        os.symlink(os.path.join(build, "data", f), os.path.join(game_dir, f))
    table = os.path.join(game_dir, "hiscores.dat")
    initial = ["START%d" % k for k in range(ROWS)]
    with open(table, "wb") as f:
        f.write(table_bytes(initial) + TAIL)
    known = set(initial)

    reads = [0]
    torn = []
    stop = threading.Event()

    def reader():
        while not stop.is_set():
            try:
                with open(table, "rb") as f:
                    data = f.read()
            except FileNotFoundError:
                torn.append("the table was missing")
                continue
            reads[0] += 1
            if len(data) != ROWS * RECORD + len(TAIL) or not data.endswith(TAIL):
                torn.append("a read of %d bytes" % len(data))
            elif not set(names_of(data)) <= known:
                torn.append("names never saved: %s" % sorted(set(names_of(data)) - known))
            time.sleep(0.0005)

    # Names are made known before their games start, so the reader never
    # mistakes a fresh entry for a torn one.
    saved, refused = {}, []
    watcher = threading.Thread(target=reader)
    watcher.start()
    try:
        for r in range(args.rounds):
            games = []
            for g in range(args.games):
                name = "R%dG%d" % (r, g)
                known.add(name)
                dump = os.path.join(dumps, name + ".json")
                path = os.path.join(scratch, name + ".txt")
                with open(path, "w") as f:
                    f.write(script(name, rng.randrange(0, 400), dump))
                env = dict(os.environ)
                failing = rng.random() < 0.15
                if lib:
                    env.update(LD_PRELOAD=lib, QUENZAR_SLOW_US=str(args.slow_us),
                               QUENZAR_SLOW_SEED=str(rng.randrange(1 << 30)))
                    if failing:
                        env["QUENZAR_FAIL_RENAME"] = "1"
                else:
                    failing = False
                games.append((name, path, dump, env, failing, rng.random() * 0.3))
            procs = []
            began = time.monotonic()
            for name, path, dump, env, failing, delay in sorted(games, key=lambda g: g[5]):
                time.sleep(max(0.0, began + delay - time.monotonic()))
                p = subprocess.Popen([os.path.join(build, "quenzar-headless"), "--dir", game_dir, "--script", path],
                                     env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                procs.append((name, dump, failing, p))
            for name, dump, failing, p in procs:
                err = p.communicate(timeout=120)[1].decode(errors="replace")
                if p.returncode != 0:
                    fail("%s ended with status %d: %s" % (name, p.returncode, err))
                said = "not saved" in err
                if said != failing:
                    fail("%s %s: %r" % (name, "said nothing of its failed save" if failing else "said", err))
                if failing:
                    refused.append(name)
                    continue
                if err:
                    fail("%s said: %r" % (name, err))
                with open(dump) as f:
                    rows = [e["name"].rstrip(" ") for e in json.load(f)["hiscores"]]
                if rows[0] != name:
                    fail("%s saved, but its table begins with %s" % (name, rows[0]))
                saved[name] = rows
    finally:
        stop.set()
        watcher.join()
    if torn:
        fail("the table was not whole when read: %s" % torn[0])

    with open(table, "rb") as f:
        data = f.read()
    final = names_of(data)
    if not data.endswith(TAIL):
        fail("the tail was lost")
    # The chain of saves: each game's table is the one before it with its
    # name on top.
    order, at = [], final[0]
    while at in saved:
        if at in order:
            fail("the chain of saves loops at %s" % at)
        order.append(at)
        rows = saved[at]
        below = rows[1]
        if below in saved and saved[below][:ROWS - 1] != rows[1:]:
            fail("%s's table is not %s's with its name on top" % (at, below))
        at = below
    if at != initial[0]:
        fail("the chain of saves ends at %s, not at the first table" % at)
    lost = sorted(set(saved) - set(order))
    if lost:
        fail("saved and said nothing, but lost: %s" % lost)
    if final != (order + initial)[:ROWS]:
        fail("the table is not the last ten saves: %s" % final)
    if set(refused) & set(sum(saved.values(), []) + final):
        fail("a save that said it failed is in a table")
    left = sorted(set(os.listdir(game_dir)) - set(game_data) - {"hiscores.dat", "hiscores.dat.lock"})
    if left:
        fail("left beside the table: %s" % left)
    print("stress: %d rounds of %d games (%s): %d saves landed in one chain, %d refused and said so, "
          "%d reads of the table all whole, nothing left beside it"
          % (args.rounds, args.games, "saves slowed up to %d us" % args.slow_us if lib else "saves not slowed",
             len(saved), len(refused), reads[0]))


if __name__ == "__main__":
    main()
