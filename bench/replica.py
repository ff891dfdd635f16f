#!/usr/bin/env python3
"""The board's reads with --read-db a streaming replica against the
primary alone, in one run: in the cluster pg_virtualenv makes, a replica
of it (tests/server/replica.py), GAMES real games sent to one server on
the primary, then two servers on the same board, one reading the primary
alone and one given the replica, each read READS times over CONNECTIONS
connections kept alive (bench/load.py's client), in turns, ROUNDS times
each, first as the games were just sent and then once the replica has made
a restartpoint. Says each turn's reads a second, p50, p99 and max, and the
statements each database ran meanwhile (pg_stat_database).

Usage: tests/server/in_cluster.sh pg_virtualenv bench/replica.py BUILD [--games N] [--reads N]
                                          [--connections N] [--rounds N] [--clients N]"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "server"))
sys.path.insert(0, HERE)
import client  # noqa: E402
import load  # noqa: E402
import pg_test  # noqa: E402
import recordings  # noqa: E402
from replica import Replica, psql_at  # noqa: E402

DB = "bench"


def statements(port):
    """The transactions the database has counted for the board, each
    statement of a read being one (and each of psql's, a few)."""
    return int(psql_at(port, DB, "SELECT xact_commit + xact_rollback FROM pg_stat_database WHERE datname = '%s'" % DB))


def counted(ports, seconds=30):
    """The counts once no connection but psql's is left on the board's
    database: a connection hands its figures over as it ends."""
    deadline = time.monotonic() + seconds
    for port in ports:
        while time.monotonic() < deadline and psql_at(port, DB, "SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                                      "'%s' AND pid <> pg_backend_pid()" % DB) != "0":
            time.sleep(0.05)
    return [statements(p) for p in ports]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--games", type=int, default=2000)
    ap.add_argument("--reads", type=int, default=100000)
    ap.add_argument("--connections", type=int, default=200)
    ap.add_argument("--rounds", type=int, default=2)
    ap.add_argument("--clients", type=int, default=8)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    primary = pg_test.database(DB)
    with Replica() as r:
        games = [recordings.whole_game(n) for n in load.names(a.games)]
        posts = [("game", b"POST /api/v1/games HTTP/1.1\r\nHost: load\r\nContent-Length: %d\r\n\r\n%s" %
                  (len(g), g.encode())) for g in games]
        proc, port = client.start(build, primary, "--workers", "4")
        try:
            results, seconds = load.phase(port, posts, a.connections, a.clients)
            load.say("games sent", load.figures(results, seconds, 201))
        finally:
            proc.terminate()
            proc.wait(timeout=60)
        if not r.caught_up(DB):
            sys.exit("the replica did not catch up")
        reads = [("read", b"GET /api/v1/boards/main?offset=%d&limit=10 HTTP/1.1\r\nHost: load\r\n\r\n" %
                  (i * 10 % max(10, a.games))) for i in range(a.reads)]
        print("%d board reads a turn (a page of 10 at offsets 0 to %d) over %d connections, a server started "
              "for each turn" % (a.reads, max(0, a.games - 10), a.connections))
        for rnd, state in [(n, "just sent") for n in range(a.rounds)] + [(n, "restartpoint") for n in range(a.rounds)]:
            if rnd == 0 and state == "restartpoint":
                # A standby that has not yet passed a row's commit in a
                # restartpoint looks its transaction up at every read.
                r.sql(DB, "CHECKPOINT")
                print("CHECKPOINT on the replica (a restartpoint)")
            for what, extra in (("the primary alone", ()), ("--read-db the replica", ("--read-db", r.uri(DB)))):
                before = counted([r.primary_port, r.port])
                proc, port = client.start(build, primary, "--workers", "4", *extra)
                try:
                    results, seconds = load.phase(port, reads, a.connections, a.clients)
                finally:
                    proc.terminate()
                    proc.wait(timeout=60)
                after = counted([r.primary_port, r.port])
                load.say("%s %d: %s" % (state, rnd + 1, what), load.figures(results, seconds, 200))
                print("%-34s statements run: the primary %d, the replica %d" %
                      ("", after[0] - before[0], after[1] - before[1]))

if __name__ == "__main__":
    main()
