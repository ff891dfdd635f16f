#!/usr/bin/env python3
"""quenzar-server with --read-db a streaming replica of its PostgreSQL, in
the throwaway cluster pg_virtualenv makes for this one command: the games
sent are on the board read through the replica once it has caught up; with
the replica's replay paused, a game just sent is still found (its place, its
recording) while the board's pages come from the replica, behind, and a
pack just published has its board, its text and its games' places; the
primary stopped, the boards are still read and games get 503; the replica
stopped, the primary reads, /healthz says so, and a server started then
serves as well.

Usage: pg_virtualenv -t replica_test.py BUILD_DIR"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import client  # noqa: E402
import faults  # noqa: E402
import pg_test  # noqa: E402
import recordings  # noqa: E402
from faults import check  # noqa: E402
from replica import Replica  # noqa: E402

DB = "board"


def get(port, path):
    return client.request(port, "GET", path, timeout=30)


def board_ids(port):
    return {e["id"] for e in client.whole_board(port)}


def until(seconds, ready):
    """True once `ready()` is, asked every 20 ms for `seconds` at most."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if ready():
            return True
        time.sleep(0.02)
    return False


def send(port, prefix, n):
    """n games, each answered 201: their answers, by id."""
    taken = {}
    for i, game in enumerate(faults.games(prefix, n)):
        status, body, _ = client.submit(port, game)
        check(status == 201, "game %s%d: %d %r" % (prefix, i, status, body))
        if status == 201:
            taken[body["id"]] = body
    return taken


def caught_up(port, r):
    """Games sent are on the board read through the replica once it has
    replayed them, every page after; the replica holds the server's
    connections, their last statements the board's."""
    taken = send(port, "C", 20)
    check(r.caught_up(DB), "the replica catches up")
    check(until(10, lambda: board_ids(port) == set(taken)), "the board holds the 20 games sent")
    pages = [board_ids(port) for _ in range(20)]
    check(all(ids == set(taken) for ids in pages), "every page after holds them")
    readers = r.sql(DB, "SELECT count(*) FROM pg_stat_activity WHERE datname = '%s' AND pid <> pg_backend_pid() "
                        "AND backend_type = 'client backend' AND query LIKE 'SELECT%%FROM games%%'" % DB)
    check(int(readers) >= 1, "the server's connections on the replica read the games: %s" % readers)
    return taken


def lagging(port, r, taken):
    """The replica's replay paused: a game just sent is found by its place
    and its recording as the 201 gave them, and the board's count holds it;
    the board's pages, read from the replica, do not hold it until the
    replay goes on."""
    r.sql(DB, "SELECT pg_wal_replay_pause()")
    try:
        game = faults.game("LAG", 0)
        status, sent, _ = client.submit(port, game)
        check(status == 201, "a game sent while the replica is behind: %d %r" % (status, sent))
        if status != 201:
            return
        taken[sent["id"]] = sent
        behind, totals = 0, set()
        for _ in range(20):
            status, page, _ = get(port, "/api/v1/boards/main?limit=100")
            check(status == 200, "a page while the replica is behind: %d" % status)
            if status == 200:
                behind += sent["id"] not in {e["id"] for e in page["entries"]}
                totals.add(page["total"])
        check(behind > 0, "pages read from the replica, behind: %d of 20 without the game" % behind)
        # The count kept is read again from the primary after the server's change.
        check(totals == {len(taken)}, "every page counts the game just sent: %r for %d" % (totals, len(taken)))
        status, around, _ = get(port, "/api/v1/boards/main/around/%s?n=2" % sent["id"])
        mine = [e for e in around["entries"] if e["id"] == sent["id"]] if status == 200 else []
        check(mine and mine[0]["rank"] == sent["rank"],
              "around the game just sent, at its 201's rank %d: %d %r" % (sent["rank"], status, around))
        status, recording, _ = get(port, "/api/v1/games/%s/recording" % sent["id"])
        check(status == 200 and recording == game.encode(), "the recording of the game just sent: %d" % status)
        status, health, _ = get(port, "/healthz")
        check(status == 200 and health.get("replica") == "ok", "/healthz while it is behind: %d %r" % (status, health))
    finally:
        r.sql(DB, "SELECT pg_wal_replay_resume()")
    check(until(10, lambda: board_ids(port) == set(taken)), "the game on the pages once the replay goes on")


def pack_lagging(port, r):
    """The replica's replay paused: a pack just published has its board,
    its text and, once a game is sent on it, the game's place and pack,
    each found on the primary."""
    with open(recordings.EXAMPLE_PACK) as f:
        pack = f.read()
    r.sql(DB, "SELECT pg_wal_replay_pause()")
    try:
        status, body, _ = client.request(port, "POST", "/api/v1/packs", pack.encode())
        board = body.get("board") if status == 201 else None
        check(board, "a pack published while the replica is behind: %d %r" % (status, body))
        if not board:
            return
        status, page, _ = get(port, "/api/v1/boards/" + board)
        check(status == 200 and page["total"] == 0, "the pack's board, no game yet: %d %r" % (status, page))
        status, text, _ = get(port, "/api/v1/packs/" + board)
        check(status == 200 and text == pack.encode(), "the pack just published: %d" % status)
        game = recordings.pack_game(recordings.levels_of(pg_test.BUILD, recordings.EXAMPLE_PACK), "PACK")
        status, sent, _ = client.submit(port, game)
        check(status == 201 and sent.get("board") == board, "a game on the pack: %d %r" % (status, sent))
        if status != 201:
            return
        status, around, _ = get(port, "/api/v1/boards/%s/around/%s?n=1" % (board, sent["id"]))
        check(status == 200 and [e["id"] for e in around["entries"]] == [sent["id"]],
              "around the pack's game just sent: %d %r" % (status, around))
        status, text, _ = get(port, "/api/v1/games/%s/pack" % sent["id"])
        check(status == 200 and text == pack.encode(), "the pack of the game just sent: %d" % status)
    finally:
        r.sql(DB, "SELECT pg_wal_replay_resume()")


def primary_stopped(port, taken):
    """The primary stopped: pages, places and recordings from the replica,
    each game sent 503 with Retry-After, /healthz 503; the primary back,
    games are taken again."""
    some = sorted(taken)[0]
    pg_test.cluster("stop")
    try:
        check(board_ids(port) == set(taken), "the whole board, the primary stopped")
        for path in ("/api/v1/boards/main?limit=5", "/api/v1/boards/main/around/%s?n=1" % some,
                     "/api/v1/games/%s/recording" % some):
            status, _, _ = get(port, path)
            check(status == 200, "%s, the primary stopped: %d" % (path, status))
        status, _, r = client.submit(port, faults.game("DOWN", 0))
        check(status == 503 and r.getheader("Retry-After"), "a game sent, the primary stopped: %d" % status)
        status, _, _ = get(port, "/healthz")
        check(status == 503, "/healthz, the primary stopped: %d" % status)
    finally:
        pg_test.cluster("start")
    answered = {}
    check(until(10, lambda: answered.update(a=client.submit(port, faults.game("DOWN", 0))) or
                answered["a"][0] == 201), "the game taken once the primary is back")
    if answered["a"][0] == 201:
        taken[answered["a"][1]["id"]] = answered["a"][1]


def replica_stopped(port, r, primary, taken):
    """The replica stopped: the primary reads, every page whole and at
    once; games are taken and read back; /healthz 200, the replica said
    unreachable; a server started now serves too. Started again, the
    replica reads again."""
    r.stop()
    try:
        sent = send(port, "RS", 3)
        taken.update(sent)
        t0 = time.monotonic()
        check(board_ids(port) == set(taken), "the whole board, the replica stopped, with the games just sent")
        some = sorted(sent)[0]
        for path in ("/api/v1/boards/main/around/%s?n=1" % some, "/api/v1/games/%s/recording" % some):
            status, _, _ = get(port, path)
            check(status == 200, "%s, the replica stopped: %d" % (path, status))
        took = time.monotonic() - t0
        check(took < 2.0, "the primary answers at once for the replica: %.2f s" % took)
        status, health, _ = get(port, "/healthz")
        check(status == 200 and health.get("replica") == "unreachable",
              "/healthz, the replica stopped: %d %r" % (status, health))
        late, late_port = pg_test.start(primary, "--read-db", r.uri(DB))
        try:
            check(board_ids(late_port) == set(taken), "a server started without its replica reads the board")
        finally:
            check(pg_test.stop(late) == 0, "that server ends with status 0")
        said = late.stderr.read().decode()
        check("the replica cannot be reached" in said, "that server says the replica is missing: %r" % said)
    finally:
        r.start()
    healthy = {}
    check(until(10, lambda: healthy.update(h=get(port, "/healthz")) or healthy["h"][1].get("replica") == "ok"),
          "/healthz says the replica answers again: %r" % (healthy.get("h", (None, None))[1],))
    check(r.caught_up(DB) and board_ids(port) == set(taken), "the board through the replica again")


def main():
    primary = pg_test.database(DB)
    with Replica() as r:
        proc, port = pg_test.start(primary, "--read-db", r.uri(DB))
        try:
            taken = caught_up(port, r)
            lagging(port, r, taken)
            pack_lagging(port, r)
            primary_stopped(port, taken)
            replica_stopped(port, r, primary, taken)
            board = client.whole_board(port)
            check(sorted(e["id"] for e in board) == sorted(taken), "the board holds each game taken, once: %d for %d" %
                  (len(board), len(taken)))
        finally:
            check(pg_test.stop(proc) == 0, "the server ends with status 0")
        said = proc.stderr.read().decode().splitlines()
        check(any("the replica" in line and "answers again" in line for line in said),
              "the replica's return said on standard error: %r" % said)
    if faults.failures:
        sys.exit("%d failed" % len(faults.failures))
    print("ok")


if __name__ == "__main__":
    main()
