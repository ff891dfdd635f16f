#!/usr/bin/env python3
"""The board under load on one database: GAMES whole games of six minutes
(tests/server/recordings.py, each with its own name typed) sent by 16
callers at once to quenzar-server --workers 8,
then the board read by wrk (30 connections, 10 s, a page of 10 and the
player's own place), and, given --two, the same games sent to two servers
on the one database. Prints games a second with the answers' p50, p99 and
max, and wrk's reads a second and latencies.

Usage: bench/board.py BUILD [--db URL] [--games N] [--two]
   sh tests/server/in_cluster.sh pg_virtualenv python3 bench/board.py build --db postgresql://
   (a throwaway cluster on a port of its own; libpq reads it from the
   environment pg_virtualenv sets)"""
import argparse
import concurrent.futures
import http.client
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "server"))
import client  # noqa: E402
import faults  # noqa: E402
import recordings  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("--db", help="a --db URL; a scratch SQLite file when none")
parser.add_argument("--games", type=int, default=2000)
parser.add_argument("--two", action="store_true")
args = parser.parse_args()
build = os.path.abspath(args.build)


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p))]


def start():
    return client.start(build, args.db, "--workers", "8")


def send(ports, games):
    """Every game sent, 16 at a time, spread over the ports, each caller
    keeping its connection to each server open as a browser would."""
    held = threading.local()

    def one(i):
        port = ports[i % len(ports)]
        if not hasattr(held, "conns"):
            held.conns = {p: http.client.HTTPConnection("127.0.0.1", p, timeout=60) for p in ports}
        t0 = time.perf_counter()
        held.conns[port].request("POST", "/api/v1/games", body=games[i].encode())
        r = held.conns[port].getresponse()
        r.read()
        return r.status, time.perf_counter() - t0

    t0 = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(16) as pool:
        answers = list(pool.map(one, range(len(games))))
    took = time.perf_counter() - t0
    statuses = sorted({s for s, _ in answers})
    latencies = [t for _, t in answers]
    print("  %d games sent to %d server(s): %.0f games/s, statuses %s, p50 %.1f ms, p99 %.1f ms, max %.1f ms" %
          (len(games), len(ports), len(games) / took, statuses, percentile(latencies, 0.5) * 1000,
           percentile(latencies, 0.99) * 1000, max(latencies) * 1000))
    return [s for s, _ in answers]


def wrk(port, path):
    # The connections of the run before are let go first: the cap per
    # address counts them until the server has seen them close.
    time.sleep(2)
    if not shutil.which("wrk"):
        print("  wrk is not installed: no reads measured")
        return
    out = subprocess.run(["wrk", "-t2", "-c30", "-d10s", "--latency", "http://127.0.0.1:%d%s" % (port, path)],
                         capture_output=True, text=True, timeout=60).stdout
    rate = re.search(r"Requests/sec:\s+([\d.]+)", out)
    lat = dict(re.findall(r"^\s+(50|99)%\s+(\S+)", out, re.M))
    worst = re.search(r"Latency\s+\S+\s+\S+\s+(\S+)", out)
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)|Socket errors: .*", out)
    print("  wrk %s: %s reads/s, p50 %s, p99 %s, max %s%s" %
          (path, rate and rate.group(1), lat.get("50"), lat.get("99"), worst and worst.group(1),
           ", " + errors.group(0) if errors else ", no errors"))


def games(prefix):
    return [recordings.whole_game(faults.name_of(prefix, i), stand=recordings.FIVE_MINUTES) for i in range(args.games)]


def size(db):
    """The bytes the database takes."""
    if db.startswith("sqlite:"):
        return sum(os.path.getsize(db[7:] + end) for end in ("", "-wal") if os.path.exists(db[7:] + end))
    return int(subprocess.run(["psql", "-X", "-A", "-t", "-c", "SELECT pg_database_size(current_database())", db],
                              capture_output=True, text=True, check=True).stdout)


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    proc.wait(timeout=60)


def main():
    engine = "PostgreSQL" if args.db.startswith("postgres") else "SQLite"
    sent = games("B")
    print("%s (%s), games of %d bytes:" % (engine, args.db.split("@")[-1], len(sent[0])))
    proc, port = start()
    try:
        statuses = send([port], sent)
        if set(statuses) != {201}:
            sys.exit("not every game was taken")
        status, board, _ = client.request(port, "GET", "/api/v1/boards/main?limit=1")
        middle = client.request(port, "GET", "/api/v1/boards/main?limit=1&offset=%d" % (len(sent) // 2))[1]
        print("  the board holds %d games in %.1f MB" % (board["total"], size(args.db) / 1e6))
        wrk(port, "/api/v1/boards/main")
        wrk(port, "/api/v1/boards/main/around/%s" % middle["entries"][0]["id"])
    finally:
        stop(proc)
    if args.two:
        (a, port_a), (b, port_b) = start(), start()
        try:
            statuses = send([port_a, port_b], games("C"))
            if set(statuses) != {201}:
                sys.exit("not every game was taken by the two servers")
        finally:
            stop(a)
            stop(b)


if __name__ == "__main__":
    scratch = tempfile.mkdtemp(prefix="quenzar-board-")
    args.db = args.db or "sqlite:" + os.path.join(scratch, "board.db")
    try:
        main()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
