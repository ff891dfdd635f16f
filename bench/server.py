#!/usr/bin/env python3
"""Verified games a second per core for a game of more than five minutes
(tests/server/recordings.py, each copy with its own name typed), against
the headless game's frames a second on the same game, all in this run:

  quenzar-headless, every frame drawn        the baseline, frames/s
  quenzar-replay --drawn, every frame drawn  the worker as it would be
  quenzar-replay, frames not drawn           the worker as the server runs it
  quenzar-server --workers 1                 GAMES posted one after another to
                                             127.0.0.1, a free port, a scratch board

A core's second is the CPU time the programs took (the server's own and
its workers'), never the time on the clock.

Usage: bench/server.py [BUILD] [GAMES]    BUILD defaults to build/, 200 games"""
import http.client
import itertools
import os
import resource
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
count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
names = ["".join(p) for p in itertools.product("ABCDEFGHIJ", repeat=3)][:count]
games = [recordings.whole_game(n, stand=recordings.FIVE_MINUTES).encode() for n in names]
worker = os.path.join(build, "quenzar-replay")
data = os.path.join(build, "data")


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def cpu_of(pid):
    """The CPU seconds of a process and of the children it has waited for."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return sum(int(v) for v in fields[11:15]) / os.sysconf("SC_CLK_TCK")


def replays(options, bodies):
    """Games a CPU second of quenzar-replay, and the frames of the first."""
    before = children_cpu()
    frames = None
    for body in bodies:
        p = subprocess.run([worker, *options, data], input=body, stdout=subprocess.PIPE, check=True)
        if not p.stdout.startswith(b"game "):
            sys.exit("the worker did not count a game: %r" % p.stdout)
        frames = frames or int(p.stdout.split()[3])
    return len(bodies) / (children_cpu() - before), frames


scratch = tempfile.mkdtemp(prefix="quenzar-bench-")
try:
    script = os.path.join(scratch, "game.txt")
    with open(script, "wb") as f:
        f.write(games[0])
    # In a folder of its own: the game saves its table where it plays.
    play = os.path.join(scratch, "play")
    os.mkdir(play)
    for name in os.listdir(data):
        os.symlink(os.path.join(data, name), os.path.join(play, name))
    runs = 5
    before = children_cpu()
    for _ in range(runs):
        subprocess.run([os.path.join(build, "quenzar-headless"), "--dir", play, "--script", script], check=True,
                       stdout=subprocess.DEVNULL)
    headless = (children_cpu() - before) / runs
    passes = games[0].count(b"\nframe")

    drawn, frames = replays(["--drawn"], games[:20])
    unseen, _ = replays([], games)

    proc = subprocess.Popen([os.path.join(build, "quenzar-server"), "--listen", "127.0.0.1:0", "--workers", "1",
                             "--submit-rate", "1000000", "--db", "sqlite:" + os.path.join(scratch, "board.db")], stdout=subprocess.PIPE)
    ready, _, _ = select.select([proc.stdout], [], [], 30)
    line = proc.stdout.readline().decode() if ready else ""
    if "serving on" not in line:
        proc.kill()
        sys.exit("the server did not start")
    port = int(line.rsplit(":", 1)[1].rstrip("/\n"))
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    cpu0, t0 = cpu_of(proc.pid), time.perf_counter()
    for body in games:
        conn.request("POST", "/api/v1/games", body=body)
        r = conn.getresponse()
        answer = r.read()
        if r.status != 201:
            sys.exit("a game was not taken: %d %r" % (r.status, answer))
    took, cpu = time.perf_counter() - t0, cpu_of(proc.pid) - cpu0
    proc.send_signal(signal.SIGTERM)
    proc.wait(timeout=30)

    print("a game of %d frames of play (%.1f minutes at the low speed), %d passes of the loop in all"
          % (frames, frames * 0.06 / 60, passes))
    print("quenzar-headless, drawn:      %7.1f ms a game, %9.0f frames/s   (the baseline)"
          % (headless * 1000, passes / headless))
    print("quenzar-replay --drawn:       %7.1f games/s per core, %9.0f frames/s, x%.2f the baseline"
          % (drawn, drawn * passes, drawn * headless))
    print("quenzar-replay, not drawn:    %7.1f games/s per core, %9.0f frames/s, x%.2f the baseline, x%.2f drawn"
          % (unseen, unseen * passes, unseen * headless, unseen / drawn))
    print("quenzar-server, one worker:   %7.1f games/s per core (%d games, %.2f s of CPU), %.1f games/s on the "
          "clock with each stored on disk" % (count / cpu, count, cpu, count / took))
finally:
    shutil.rmtree(scratch, ignore_errors=True)
