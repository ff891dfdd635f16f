#!/usr/bin/env python3
"""quenzar-server through its faults, each with what the clients saw and
what the board held after: the server killed (SIGKILL) while games are
sent, then started again on the same database; a replay worker killed while
other games are replayed beside it; SQLite on a full disk (a small tmpfs,
mounted when this runs as root; skipped with a line otherwise).

Usage: fault_test.py BUILD_DIR [--db URL]    (a scratch SQLite file by default;
       the full disk is SQLite's alone)"""
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import client  # noqa: E402
import recordings  # noqa: E402
from client import request, submit, whole_board, worker_of  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
DB = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--db" else None
OPTIONS = ("--workers", "4", "--submit-rate", "1000000", "--read-rate", "1000000")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def names(count, first="A"):
    """Names the name entry takes, each a game of its own."""
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    return [first + letters[i // 26 % 26] + letters[i % 26] for i in range(count)]


def send_all(port, games, threads=8, stop=None):
    """Every game sent from `threads` callers at once: name -> status (None
    where the connection failed), and the 201s' answers."""
    seen, taken, lock = {}, {}, threading.Lock()
    todo = list(games.items())

    def sender():
        while True:
            with lock:
                if not todo or (stop and stop.is_set()):
                    return
                name, recording = todo.pop()
            try:
                status, answer, _ = submit(port, recording)
            except OSError:
                status, answer = None, None
            with lock:
                seen[name] = status
                if status == 201:
                    taken[name] = answer

    workers = [threading.Thread(target=sender) for _ in range(threads)]
    for w in workers:
        w.start()
    return workers, seen, taken


def killed_server(db):
    """SIGKILL while games are sent: every 201 is on the board after a
    restart, no game twice, every recording whole."""
    games = {n: recordings.whole_game(n) for n in names(80, "K")}
    proc, port = client.start(BUILD, db, *OPTIONS)
    workers, seen, taken = send_all(port, games)
    deadline = time.time() + 60
    while len(taken) < 25 and time.time() < deadline:
        time.sleep(0.01)
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    for w in workers:
        w.join(60)
    acknowledged = dict(taken)
    proc, port = client.start(BUILD, db, *OPTIONS)
    try:
        board = whole_board(port)
        by_name = {}
        for e in board:
            if e["name"] in games:
                by_name.setdefault(e["name"], []).append(e)
        kept = list(by_name)
        check(all(len(v) == 1 for v in by_name.values()), "a game twice on the board after the kill")
        lost = [n for n, a in acknowledged.items() if n not in by_name or by_name[n][0]["id"] != a["id"]]
        check(not lost, "games answered 201 and not on the board after the kill: %r" % lost)
        whole = True
        for n in kept:
            status, back, _ = request(port, "GET", "/api/v1/games/%s/recording" % by_name[n][0]["id"])
            whole = whole and status == 200 and back == games[n].encode()
        check(whole, "a kept recording that is not the one sent")
        # Sent again, each game either is kept already or is taken now.
        again, seen_again, _ = send_all(port, games)
        for w in again:
            w.join(120)
        wrong = {n: s for n, s in seen_again.items() if s != (409 if n in by_name else 201)}
        check(not wrong, "games sent again after the kill: %r" % wrong)
        final = whole_board(port)
        check(sorted(e["name"] for e in final if e["name"] in games) == sorted(games),
              "the board after sending again holds each game once")
        failed = sum(1 for s in seen.values() if s is None)
        print("  SIGKILL during %d games sent: %d answered 201, %d refused a connection or lost it, %d never sent; after the "
              "restart %d on the board (%d of them committed as the server died, unanswered), every 201 among "
              "them, none twice, each recording whole; sent again: 409 for the kept, 201 for the rest" %
              (len(games), len(acknowledged), failed, len(games) - len(seen), len(kept),
               len(kept) - len(acknowledged)))
    finally:
        proc.terminate()
        proc.wait(timeout=30)


def killed_worker(db):
    """A worker killed mid-replay: its game 503, the games beside it 201."""
    proc, port = client.start(BUILD, db, *OPTIONS)
    try:
        answer = {}
        long_one = threading.Thread(target=lambda: answer.update(r=submit(port, recordings.IDLE)))
        long_one.start()
        worker = worker_of(proc.pid)
        games = {n: recordings.whole_game(n) for n in names(12, "W")}
        workers, seen, _ = send_all(port, games, threads=3)
        if worker:
            os.kill(worker, signal.SIGKILL)
        long_one.join(60)
        for w in workers:
            w.join(120)
        status, body, r = answer.get("r", (None, None, None))
        check(worker is not None and status == 503 and r.getheader("Retry-After"),
              "the killed worker's game: %r %r" % (status, body))
        check(all(s == 201 for s in seen.values()) and len(seen) == len(games),
              "the games beside it: %r" % seen)
        print("  a worker killed mid-replay: its game %s with Retry-After %s; the %d games beside it: %s" %
              (status, r.getheader("Retry-After") if r else None, len(games), sorted(set(seen.values()))))
    finally:
        proc.terminate()
        proc.wait(timeout=30)


def full_disk(scratch):
    """SQLite on a tmpfs of 4 MiB, filled: a game sent is 503, the board
    stays readable and whole; with room again the games are taken."""
    mount = os.path.join(scratch, "small")
    os.makedirs(mount)
    if os.geteuid() != 0 or subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", mount],
                                           capture_output=True).returncode != 0:
        print("  SQLite on a full disk: skipped, a tmpfs cannot be mounted here (not root)")
        return
    try:
        db = os.path.join(mount, "board.db")
        proc, port = client.start(BUILD, "sqlite:" + db, *OPTIONS)
        try:
            first = {n: recordings.whole_game(n) for n in names(3, "F")}
            for n, g in first.items():
                check(submit(port, g)[0] == 201, "a game before the disk is full")
            filler = os.path.join(mount, "filler")
            with open(filler, "wb") as f:
                try:
                    while True:
                        f.write(b"\0" * 65536)
                        f.flush()
                except OSError:
                    pass
            before = whole_board(port)
            statuses, retry = [], None
            for n, g in {n: recordings.whole_game(n) for n in names(20, "G")}.items():
                status, _, r = submit(port, g)
                statuses.append(status)
                if status == 503:
                    retry = r.getheader("Retry-After")
                    break
            after = whole_board(port)
            taken_while_full = statuses.count(201)
            check(statuses and statuses[-1] == 503 and retry and set(statuses) <= {201, 503},
                  "games sent to a full disk: %r" % statuses)
            ids = {e["id"] for e in after}
            check(all(e["id"] in ids for e in before) and len(after) == len(before) + taken_while_full,
                  "the board read while the disk is full")
            status, _, _ = request(port, "GET", "/healthz")
            os.unlink(filler)
            late = recordings.whole_game("ROOM")
            status_room = submit(port, late)[0]
            check(status_room == 201, "a game sent once there is room again: %d" % status_room)
        finally:
            proc.terminate()
            proc.wait(timeout=30)
        proc, port = client.start(BUILD, "sqlite:" + db, *OPTIONS)
        try:
            final = whole_board(port)
        finally:
            proc.terminate()
            proc.wait(timeout=30)
        con = sqlite3.connect(db)
        integrity = con.execute("PRAGMA integrity_check").fetchone()[0]
        con.close()
        check(integrity == "ok" and len(final) == len(before) + taken_while_full + 1,
              "the board after the full disk: %s, %d entries" % (integrity, len(final)))
        print("  SQLite on a full 4 MiB tmpfs: games sent %r (the last with Retry-After %s), the board read meanwhile "
              "(%d entries), /healthz %d; with room again a game 201; restarted: %d entries, integrity %s" %
              (statuses, retry, len(after), status, len(final), integrity))
    finally:
        subprocess.run(["umount", mount])


def main():
    scratch = tempfile.mkdtemp(prefix="quenzar-faults-")
    try:
        print("faults:")
        killed_server(DB or "sqlite:" + os.path.join(scratch, "killed.db"))
        killed_worker(DB or "sqlite:" + os.path.join(scratch, "worker.db"))
        if not DB or DB.startswith("sqlite:"):
            full_disk(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        sys.exit("%d failed" % len(failures))
    print("ok")


if __name__ == "__main__":
    main()
