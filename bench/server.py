#!/usr/bin/env python3
"""Verified games a second of quenzar-server with one worker (one core),
against quenzar-headless's frames a second on the same games: GAMES whole
games (tests/server/recordings.py, each with its own name typed) posted one
after another to a server on 127.0.0.1, a free port and a scratch board.

Usage: bench/server.py [BUILD] [GAMES]    BUILD defaults to build/, 100 games"""
import http.client
import itertools
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "server"))
import recordings  # noqa: E402

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build"))
count = int(sys.argv[2]) if len(sys.argv) > 2 else 100
names = ["".join(p) for p in itertools.product("ABCDEFGHIJ", repeat=3)][:count]
games = [recordings.whole_game(n).encode() for n in names]
scratch = tempfile.mkdtemp(prefix="quenzar-bench-")
try:
    # The headless game on the first of them: its frames a second.
    script = os.path.join(scratch, "game.txt")
    with open(script, "wb") as f:
        f.write(games[0])
    # In a folder of its own: the game saves its table where it plays.
    play = os.path.join(scratch, "play")
    os.mkdir(play)
    for name in os.listdir(os.path.join(build, "data")):
        os.symlink(os.path.join(build, "data", name), os.path.join(play, name))
    t0 = time.perf_counter()
    for _ in range(10):
        subprocess.run([os.path.join(build, "quenzar-headless"), "--dir", play,
                        "--script", script], check=True, stdout=subprocess.DEVNULL)
    headless = (time.perf_counter() - t0) / 10

    proc = subprocess.Popen([os.path.join(build, "quenzar-server"), "--listen", "127.0.0.1:0", "--workers", "1",
                             "--db", "sqlite:" + os.path.join(scratch, "board.db")], stdout=subprocess.PIPE)
    ready, _, _ = select.select([proc.stdout], [], [], 30)
    line = proc.stdout.readline().decode() if ready else ""
    if "serving on" not in line:
        proc.kill()
        sys.exit("the server did not start")
    port = int(line.rsplit(":", 1)[1].rstrip("/\n"))
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    frames = None
    t0 = time.perf_counter()
    for body in games:
        conn.request("POST", "/api/v1/games", body=body)
        r = conn.getresponse()
        answer = r.read()
        if r.status != 201:
            sys.exit("a game was not taken: %d %r" % (r.status, answer))
        if frames is None:
            frames = int(answer.split(b'"frames": ')[1].split(b",")[0])
    took = time.perf_counter() - t0
    proc.send_signal(signal.SIGTERM)
    proc.wait(timeout=30)
    print("quenzar-server, one worker: %d games of %d frames verified in %.2f s: %.1f games/s, %.0f game frames/s"
          % (count, frames, took, count / took, count * frames / took))
    print("quenzar-headless on the same game: %.1f ms a run, %.1f runs/s" % (headless * 1000, 1 / headless))
finally:
    shutil.rmtree(scratch, ignore_errors=True)
