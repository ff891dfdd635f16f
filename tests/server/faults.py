"""Faults of the server, each with what the clients saw and what the board
held after: games made to be told apart; the server killed with SIGKILL
during a load of submissions and a replay worker killed beside others, on
either database; SQLite on a full disk (a small tmpfs, mounted when this
runs as root; skipped with a line otherwise) and its file locked by
another process.

As a test of its own: faults.py BUILD_DIR [DB]   (DB a --db URL; a scratch
SQLite file when none)"""
import concurrent.futures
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

from client import check, failures  # noqa: E402


def name_of(prefix, i):
    """The i-th name after `prefix`, in capitals alone, as a name is typed."""
    letters = ""
    for _ in range(4):
        letters = chr(ord("A") + i % 26) + letters
        i //= 26
    return prefix + letters


def game(prefix, i):
    """A whole game with a name of its own: it replays to another name, so
    it is another recording."""
    return recordings.whole_game(name_of(prefix, i))


def games(prefix, n):
    return [game(prefix, i) for i in range(n)]


def killed(build, db):
    """SIGKILL of the server while games are sent: after a restart every
    game that got a 201 is on the board, none twice, each whole; sent again,
    a game kept before its answer was lost is a 409, any other a 201."""
    sent = games("K", 150)
    proc, port = client.start(build, db, "--workers", "4")
    answers, lock = {}, threading.Lock()
    # Killed the moment a few are in, while others are replayed and written.
    kill_at = 12

    def send(i):
        try:
            status, body, _ = client.submit(port, sent[i])
        except Exception as e:  # the server was killed under this request
            answers[i] = (repr(e), None)
            return
        with lock:
            answers[i] = (status, body)
            if status == 201 and sum(1 for s, _ in answers.values() if s == 201) == kill_at:
                proc.send_signal(signal.SIGKILL)

    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        for i in range(len(sent)):
            pool.submit(send, i)
    check(proc.poll() is not None, "the server was killed once %d games were in" % kill_at)
    proc.kill()
    proc.wait(timeout=30)

    got = {i: body for i, (status, body) in answers.items() if status == 201}
    check(kill_at <= len(got) < len(sent), "killed in the middle: %d of %d taken" % (len(got), len(sent)))
    proc, port = client.start(build, db, "--workers", "4")
    try:
        board = client.whole_board(port)
        ids = [e["id"] for e in board]
        names = {name_of("K", i): i for i in range(len(sent))}
        check(len(ids) == len(set(ids)), "no game twice on the board")
        check(all(body["id"] in ids for body in got.values()), "every game that got a 201 is on the board")
        check(all(e["name"] in names for e in board), "nothing on the board that was not sent")
        for e in board:
            status, kept, _ = client.request(port, "GET", "/api/v1/games/%s/recording" % e["id"])
            check(status == 200 and kept == sent[names.get(e["name"], 0)].encode(),
                  "%s kept whole: %d" % (e["name"], status))
        on_board = {names[e["name"]] for e in board if e["name"] in names}
        for i in range(len(sent)):
            status, body, _ = client.submit(port, sent[i])
            want = 409 if i in on_board else 201
            check(status == want, "%s sent again: %d, not %d" % (name_of("K", i), status, want))
        total = client.request(port, "GET", "/api/v1/boards/main?limit=1")[1]["total"]
        check(total == len(sent), "each game once in the end: %d of %d" % (total, len(sent)))
        print("killed: %d of %d games taken before SIGKILL, %d on the board after the restart" %
              (len(got), len(sent), len(board)))
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=30)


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


def killed_worker(build, db):
    """A worker stopped mid-replay and then killed: the games sent while it
    hangs are 201, its own game 503."""
    proc, port = client.start(build, db, "--workers", "4")
    try:
        games = {name_of("W", i): game("W", i) for i in range(12)}
        # A replay nobody sees lasts tens of milliseconds: the worker is
        # stopped the moment it is found, and the game sent again when its
        # replay ended first.
        for attempt in range(5):
            answer = {}
            long_one = threading.Thread(target=lambda: answer.update(r=submit(port, recordings.IDLE)))
            long_one.start()
            worker = worker_of(proc.pid, seconds=5)
            if worker:
                try:
                    os.kill(worker, signal.SIGSTOP)
                except ProcessLookupError:
                    worker = None
            time.sleep(0.1)
            if worker and long_one.is_alive():
                break
            if worker:
                os.kill(worker, signal.SIGKILL)
            long_one.join(60)
        workers, seen, _ = send_all(port, games, threads=3)
        for w in workers:
            w.join(120)
        if worker:
            os.kill(worker, signal.SIGKILL)
        long_one.join(60)
        status, body, r = answer.get("r", (None, None, None))
        check(worker is not None and status == 503 and r.getheader("Retry-After"),
              "the killed worker's game: %r %r" % (status, body))
        check(all(s == 201 for s in seen.values()) and len(seen) == len(games),
              "the games sent while it hung: %r" % seen)
        print("  a worker stopped mid-replay, then killed: its game %s with Retry-After %s (caught at try %d); "
              "the %d games sent while it hung: %s" % (status, r.getheader("Retry-After") if r else None,
                                                       attempt + 1, len(games), sorted(set(seen.values()))))
    finally:
        proc.terminate()
        proc.wait(timeout=30)


def full_disk(build, scratch):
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
        proc, port = client.start(build, "sqlite:" + db, "--workers", "4")
        try:
            first = {name_of("F", i): game("F", i) for i in range(3)}
            for g in first.values():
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
            for g in games("G", 20):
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
        proc, port = client.start(build, "sqlite:" + db, "--workers", "4")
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


# Another process's write lock on the file, held this long: past what a
# write waits (5 s), twice over, so that none is answered by its release.
WRITE_WAIT_S = 5
LOCK_HELD_S = 12
# Board reads meanwhile, each on a connection of its own: more than
# libmicrohttpd's threads, so that some share a thread with each write.
READERS = 80


def locked_file(build, scratch):
    """SQLite's file held by another process's write for longer than the
    busy timeout: games sent meanwhile, three at once, each 503 with
    Retry-After once it has waited its time, the writes not queued one
    behind another's wait; the board read meanwhile on many connections,
    none held behind a write; once the lock goes, the game is taken and the
    file whole."""
    db = os.path.join(scratch, "locked.db")
    proc, port = client.start(build, "sqlite:" + db, "--workers", "4")
    holder = None
    try:
        check(submit(port, game("W", 0))[0] == 201, "a game before the lock")
        before = whole_board(port)
        holder = subprocess.Popen([sys.executable, "-c", "import sqlite3, sys\n"
                                   "con = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                   "con.execute('BEGIN IMMEDIATE')\nprint('locked', flush=True)\n"
                                   "sys.stdin.readline()\ncon.execute('ROLLBACK')\n", db],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        check(holder.stdout.readline().strip() == "locked", "the other process holds the file's write lock")
        locked = time.monotonic()

        def timed(ask):
            t0 = time.monotonic()
            status, _, r = ask()
            return status, r.getheader("Retry-After"), time.monotonic() - t0

        def read(i):
            # Once the games' writes wait.
            time.sleep(1)
            return timed(lambda: request(port, "GET", "/api/v1/boards/main", timeout=30,
                                         source="127.0.3.%d" % (1 + i)))

        with concurrent.futures.ThreadPoolExecutor(4 + READERS) as pool:
            sent = [pool.submit(timed, lambda i=i: submit(port, game("W", i))) for i in range(1, 4)]
            reads = [pool.submit(read, i) for i in range(READERS)]
            health = pool.submit(timed, lambda: request(port, "GET", "/healthz", timeout=30))
            sent = [f.result() for f in sent]
            reads, health = [f.result() for f in reads], health.result()
            read = max(reads, key=lambda r: r[2])
        check(time.monotonic() - locked < LOCK_HELD_S, "the answers came while the lock was held")
        check(all(status == 503 and retry and WRITE_WAIT_S - 0.5 < took < WRITE_WAIT_S + 1.5
                  for status, retry, took in sent),
              "games sent to the locked file: %r" % sent)
        check(all(r[0] == 200 for r in reads) and read[2] < 1 and health[0] == 200,
              "read meanwhile: the slowest %r, /healthz %r" % (read, health))
        time.sleep(max(0, LOCK_HELD_S - (time.monotonic() - locked)))
        holder.stdin.write("\n")
        holder.stdin.close()
        holder.wait(timeout=30)
        status_after = submit(port, game("W", 1))[0]
        after = whole_board(port)
        check(status_after == 201 and len(after) == len(before) + 1 and all(e in after for e in before),
              "once the lock goes: %d, %d entries" % (status_after, len(after)))
        print("  the SQLite file's write lock held %d s by another process: three games sent %s, "
              "answered in %s s; the board read meanwhile on %d connections, the slowest %d in %.3f s, /healthz %d; "
              "after it a game %d" % (LOCK_HELD_S, sorted({s for s, _, _ in sent}), ", ".join("%.2f" % t for _, _, t in sent),
                                      READERS, read[0], read[2], health[0], status_after))
    finally:
        if holder and holder.poll() is None:
            holder.kill()
        proc.terminate()
        proc.wait(timeout=30)
    con = sqlite3.connect(db)
    integrity = con.execute("PRAGMA integrity_check").fetchone()[0]
    con.close()
    check(integrity == "ok", "the file after the lock: %s" % integrity)


def main():
    build = os.path.abspath(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="quenzar-faults-")
    try:
        db = sys.argv[2] if len(sys.argv) > 2 else None
        killed(build, db or "sqlite:" + os.path.join(scratch, "board.db"))
        killed_worker(build, db or "sqlite:" + os.path.join(scratch, "worker.db"))
        if not db:
            full_disk(build, scratch)
            locked_file(build, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        sys.exit("%d failed" % len(failures))
    print("ok")


if __name__ == "__main__":
    main()
