#!/usr/bin/env python3
"""The board's load: quenzar-server on 127.0.0.1 sent GAMES real games
(whole games of tests/server/recordings.py, each with a name of its own
typed at the name entry, so each replays to another name) and then READS
board reads, and as many of its cheapest answer (/healthz) as the
baseline of the same run, each over CONNECTIONS connections kept alive at
once, from client processes spread over addresses of 127.0.0.0/8 so that
no address passes the server's per-address cap; each phase says its
connections' mean latencies, the fastest and the slowest, so that a
server that serves some connections behind others shows it. Every answer
is counted: with --check the status is 1 when any request failed or the
board does not hold each game answered 201 exactly once.

Usage: bench/load.py BUILD [--db URL] [--games N] [--reads N] [--connections N]
                     [--workers N] [--clients N] [--check]"""
import argparse
import asyncio
import json
import multiprocessing
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "server"))
import client  # noqa: E402
import recordings  # noqa: E402

PER_ADDRESS = 20  # connections from one address, under the server's cap of 32


def names(count):
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    out = []
    for i in range(count):
        name, n = "", i
        for _ in range(4):
            name = letters[n % 26] + name
            n //= 26
        out.append("L" + name)
    return out


async def exchange(reader, writer, request):
    writer.write(request)
    head = await reader.readuntil(b"\r\n\r\n")
    status = int(head[9:12])
    length, closes = 0, False
    for line in head.split(b"\r\n")[1:]:
        key, _, value = line.partition(b":")
        key = key.strip().lower()
        if key == b"content-length":
            length = int(value)
        elif key == b"connection" and b"close" in value.lower():
            closes = True
    body = await reader.readexactly(length)
    return status, body, closes


async def connection(port, source, jobs, results):
    reader = writer = None
    own = (os.getpid(), id(jobs))
    while jobs:
        kind, request = jobs.pop()
        t0 = time.perf_counter()
        try:
            if writer is None:
                reader, writer = await asyncio.open_connection("127.0.0.1", port, local_addr=(source, 0))
            status, body, closes = await exchange(reader, writer, request)
        except (OSError, asyncio.IncompleteReadError, ValueError) as e:
            status, body, closes = None, str(e).encode(), True
        results.append((kind, status, time.perf_counter() - t0, t0, body if status == 201 else b"", own))
        if closes and writer is not None:
            writer.close()
            reader = writer = None
    if writer is not None:
        writer.close()


def client_process(port, sources, connections, requests, start_at, out):
    """One process's connections, its share of the requests among them."""
    jobs = [requests[i::connections] for i in range(connections)]
    results = []

    async def run():
        delay = start_at - time.time()
        if delay > 0:
            await asyncio.sleep(delay)
        await asyncio.gather(*(connection(port, sources[i % len(sources)], list(reversed(jobs[i])), results)
                               for i in range(connections)))

    asyncio.run(run())
    out.put(results)


def phase(port, requests, connections, processes):
    """The requests over `connections` connections from `processes`
    processes at once: every result, and the seconds from the first sent
    to the last answered."""
    share = [requests[i::processes] for i in range(processes)]
    per = [connections // processes + (i < connections % processes) for i in range(processes)]
    out = multiprocessing.Queue()
    start_at = time.time() + 1.0
    procs = []
    for i in range(processes):
        count = max(1, (per[i] + PER_ADDRESS - 1) // PER_ADDRESS)
        sources = ["127.0.%d.%d" % (1 + i, 10 + k) for k in range(count)]
        p = multiprocessing.Process(target=client_process, args=(port, sources, per[i], share[i], start_at, out))
        p.start()
        procs.append(p)
    results = []
    for _ in procs:
        results += out.get()
    for p in procs:
        p.join()
    began = min(r[3] for r in results)
    ended = max(r[3] + r[2] for r in results)
    return results, ended - began


def figures(results, seconds, want):
    times = sorted(r[2] for r in results)
    errors = sum(1 for r in results if r[1] != want)

    def at(f):
        return times[min(len(times) - 1, int(len(times) * f))] * 1000

    # A connection served slower than the others waits behind them on
    # one of the server's threads.
    per = {}
    for r in results:
        per.setdefault(r[5], []).append(r[2])
    means = sorted(sum(v) / len(v) * 1000 for v in per.values())
    return {"requests": len(results), "errors": errors, "per_second": len(results) / seconds,
            "p50_ms": at(0.50), "p99_ms": at(0.99), "max_ms": times[-1] * 1000, "seconds": seconds,
            "slowest_ms": means[-1], "fastest_ms": means[0]}


def say(what, f):
    print("%-34s %7d requests, %d errors, %8.0f/s, p50 %6.2f ms, p99 %7.2f ms, max %8.2f ms" %
          (what, f["requests"], f["errors"], f["per_second"], f["p50_ms"], f["p99_ms"], f["max_ms"]))
    print("%-34s each connection's mean from %.2f to %.2f ms" % ("", f["fastest_ms"], f["slowest_ms"]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--db")
    ap.add_argument("--games", type=int, default=2000)
    ap.add_argument("--reads", type=int, default=100000)
    ap.add_argument("--connections", type=int, default=200)
    ap.add_argument("--workers", type=int, default=4)
    ap.add_argument("--clients", type=int, default=8)
    ap.add_argument("--check", action="store_true")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    scratch = tempfile.mkdtemp(prefix="quenzar-load-")
    problems = []
    try:
        db = a.db or "sqlite:" + os.path.join(scratch, "board.db")
        proc, port = client.start(build, db, "--workers", str(a.workers), "--submit-rate", "1000000",
                                  "--read-rate", "1000000")
        try:
            before = {e["id"] for e in client.whole_board(port)}
            games = {n: recordings.whole_game(n) for n in names(a.games)}
            posts = [("game", b"POST /api/v1/games HTTP/1.1\r\nHost: load\r\nContent-Length: %d\r\n\r\n%s" %
                      (len(g), g.encode())) for g in games.values()]
            results, seconds = phase(port, posts, a.connections, a.clients)
            sent = figures(results, seconds, 201)
            say("games sent (%d workers)" % a.workers, sent)
            answered = [json.loads(r[4]) for r in results if r[1] == 201]
            reads = [("read", b"GET /api/v1/boards/main?offset=%d&limit=10 HTTP/1.1\r\nHost: load\r\n\r\n" %
                      (i * 10 % max(10, a.games))) for i in range(a.reads)]
            results, seconds = phase(port, reads, a.connections, a.clients)
            read = figures(results, seconds, 200)
            say("board reads", read)
            # The baseline, in the same run: the server's cheapest answer, no
            # database read behind it.
            pings = [("ping", b"GET /healthz HTTP/1.1\r\nHost: load\r\n\r\n")] * a.reads
            results, seconds = phase(port, pings, a.connections, a.clients)
            ping = figures(results, seconds, 200)
            say("baseline: /healthz", ping)
            print("board reads at %.2f of the baseline's rate, their p99 %.2f of its p99" %
                  (read["per_second"] / ping["per_second"], read["p99_ms"] / ping["p99_ms"]))
            board = [e for e in client.whole_board(port) if e["id"] not in before]
        finally:
            proc.terminate()
            proc.wait(timeout=60)
        ids = [g["id"] for g in answered]
        shown = sorted(e["name"] for e in board)
        accounted = (len(set(ids)) == len(ids) == len(games) and sorted(e["id"] for e in board) == sorted(ids) and
                     shown == sorted(games))
        print("accounted for: %d games sent, %d answered 201, %d new on the board, each name once: %s" %
              (len(games), len(ids), len(board), "yes" if accounted else "NO"))
        print("per verified game on %d workers: %.1f games/s" % (a.workers, sent["per_second"]))
        if sent["errors"] or read["errors"] or ping["errors"]:
            problems.append("requests failed")
        if not accounted:
            problems.append("the board does not hold each game once")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if problems and a.check:
        sys.exit("; ".join(problems))


if __name__ == "__main__":
    main()
