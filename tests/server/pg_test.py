#!/usr/bin/env python3
"""quenzar-server on PostgreSQL, in the throwaway cluster pg_virtualenv makes
for this one command (it sets PGUSER, PGPASSWORD, PGPORT and PGVERSION; the
cluster listens on 127.0.0.1): the server's own tests and the packs' on it, two servers on
one database keeping one board under submissions to both, the database
stopped for ten seconds under load, and the server killed during a load of
submissions. Each part has a database of its own.

Usage: pg_virtualenv -t pg_test.py BUILD_DIR [PART]...   (every part when none is named)"""
import concurrent.futures
import hashlib
import os
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import client  # noqa: E402
import faults  # noqa: E402
from faults import check  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.abspath(sys.argv[1])


def database(name):
    """A new database of the cluster, as the server's --db names it."""
    subprocess.run(["createdb", "-h", "127.0.0.1", name], check=True, timeout=60)
    return "postgresql://%s:%s@127.0.0.1:%s/%s" % (os.environ.get("PGUSER", "postgres"), os.environ["PGPASSWORD"],
                                                   os.environ.get("PGPORT", "5432"), name)


def cluster(action):
    """Stops or starts the cluster pg_virtualenv made; back once it is done."""
    subprocess.run(["pg_ctlcluster", os.environ["PGVERSION"], "regress", action] +
                   (["-m", "fast"] if action == "stop" else []), check=True, timeout=60)


def start(db, *extra):
    return client.start(BUILD, db, "--workers", "2", *extra)


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        return proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        return "hung"


def server_tests():
    """Every test of server_test.py, on PostgreSQL."""
    p = subprocess.run([sys.executable, os.path.join(HERE, "server_test.py"), BUILD, database("server_test")],
                       timeout=600)
    check(p.returncode == 0, "the server's tests on PostgreSQL: status %d" % p.returncode)


def packs():
    """The packs' tests, on PostgreSQL."""
    p = subprocess.run([sys.executable, os.path.join(HERE, "packs_test.py"), BUILD, database("packs_test")],
                       timeout=600)
    check(p.returncode == 0, "the packs' tests on PostgreSQL: status %d" % p.returncode)


def two_servers():
    """Two servers on one database, as behind a load balancer: both started
    at once on an empty database, each game sent to one of them, the first
    ones to both at the same time."""
    db = database("two_servers")
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        (a, port_a), (b, port_b) = pool.map(lambda _: start(db), range(2))
    ports = [port_a, port_b]
    games = faults.games("T", 80)
    both = 12
    sends = [(i, ports[i % 2]) for i in range(len(games))] + [(i, ports[(i + 1) % 2]) for i in range(both)]
    try:
        # Callers enough to overlap, not so many that the connections each
        # request opens and closes outrun the server's cap per address.
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            answers = list(pool.map(lambda s: (s[0], client.submit(s[1], games[s[0]])), sends))
        taken = {}
        for i, (status, body, _) in answers:
            check(status in (201, 409), "game %d: %d %r" % (i, status, body))
            if status == 201:
                check(i not in taken, "game %d taken twice" % i)
                taken[i] = body
        check(sorted(taken) == list(range(len(games))), "every game taken once: %d of %d" % (len(taken), len(games)))
        boards = [client.whole_board(port) for port in ports]
        check(boards[0] == boards[1], "both servers show the same board")
        board = boards[0]
        check(len(board) == len(taken) and sorted(e["id"] for e in board) == sorted(t["id"] for t in taken.values()),
              "the board holds each game taken, once: %d entries for %d" % (len(board), len(taken)))
        check([e["rank"] for e in board] == list(range(1, len(board) + 1)), "ranks run from 1 without a gap")
        ordered = all((x["score"], y["date"]) >= (y["score"], x["date"]) for x, y in zip(board, board[1:]))
        check(ordered, "best score first, an equal score below the one sent earlier")
        final = {e["id"]: e["rank"] for e in board}
        # A game's rank can only fall as others come: never above the one its 201 gave.
        check(all(final[t["id"]] >= t["rank"] for t in taken.values()), "no game ranks above its 201's rank")
        for t in list(taken.values())[:10]:
            for port in ports:
                status, around, _ = client.request(port, "GET", "/api/v1/boards/main/around/%s?n=0" % t["id"])
                check(status == 200 and around["entries"][0]["rank"] == final[t["id"]],
                      "around %s on %d: %d %r" % (t["id"], port, status, around))
    finally:
        check(stop(a) == 0 and stop(b) == 0, "both servers end with status 0")


class Load(threading.Thread):
    """One caller sending requests one after another until stopped (or a
    minute has gone), each answer kept with when it was asked and got."""

    def __init__(self, ask):
        super().__init__(daemon=True)
        self.ask, self.log, self.done = ask, [], threading.Event()

    def run(self):
        deadline = time.monotonic() + 60
        while not self.done.is_set() and time.monotonic() < deadline:
            asked = time.monotonic()
            try:
                status, _, r = self.ask()
                self.log.append((asked, time.monotonic(), status, r.getheader("Retry-After")))
            except Exception as e:  # an answer that never came is what is tested
                self.log.append((asked, time.monotonic(), repr(e), None))
            time.sleep(0.005)


def outage():
    """The database stopped for ten seconds while the server is read and
    sent games: 503 with Retry-After meanwhile, no crash, and answers again
    within a second of the database's return."""
    db = database("outage")
    proc, port = start(db)
    made = iter(range(1 << 16))
    lock = threading.Lock()

    def next_game():
        with lock:
            return faults.game("O", next(made))

    loads = [Load(lambda: client.request(port, "GET", "/api/v1/boards/main?limit=5", timeout=10)),
             Load(lambda: client.request(port, "GET", "/healthz", timeout=10)),
             Load(lambda: client.submit(port, next_game())), Load(lambda: client.submit(port, next_game()))]
    try:
        for load in loads:
            load.start()
        time.sleep(2)
        cluster("stop")
        down = time.monotonic()
        time.sleep(10)
        starting = time.monotonic()
        cluster("start")
        up = time.monotonic()
        time.sleep(3)
        for load in loads:
            load.done.set()
        for load in loads:
            load.join(90)
        log = sorted(entry for load in loads for entry in load.log)
        check(proc.poll() is None, "the server lives through the outage")
        check(all(isinstance(e[2], int) for e in log), "every request answered: %r" %
              [e for e in log if not isinstance(e[2], int)][:3])
        meanwhile = [e for e in log if e[0] > down and e[1] < starting]
        check(meanwhile and all(e[2] == 503 and e[3] for e in meanwhile),
              "503 with Retry-After while it is down: %r" % sorted({(e[2], e[3]) for e in meanwhile}))
        after = [e for e in log if e[0] >= up]
        back = next((e for e in after if e[2] in (200, 201)), None)
        check(back is not None and back[1] - up < 1.0,
              "answers within a second of the return: %s" % (back and "%.3f s" % (back[1] - up)))
        late = [e for e in after if e[0] >= up + 1.0]
        check(late and all(e[2] in (200, 201) for e in late),
              "every answer a second after the return: %r" % sorted({e[2] for e in late}))
        print("outage: %d requests, %d while down, back %.3f s after the database" %
              (len(log), len(meanwhile), back[1] - up if back else -1))
    finally:
        for load in loads:
            load.done.set()
        check(stop(proc) == 0, "the server ends with status 0 after the outage")
    # Said on standard error as it went and came back, not once a request.
    said = proc.stderr.read().decode().splitlines()
    check(any("cannot be reached" in line or "was lost" in line for line in said) and
          said and "answers again" in said[-1] and len(said) <= 6, "the outage said on standard error: %r" % said)


def psql(db, *args):
    return ["psql", "-h", "127.0.0.1", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", db] + list(args)


def retried():
    """A game kept by another writer (a second server, here psql) while this
    server writes the same one: the database refuses the server's
    transaction for serialization, the server runs it again, sees the game
    kept and answers 409."""
    proc, port = start(database("retried"))
    game = faults.game("R", 0)
    other = subprocess.Popen(psql("retried"), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        other.stdin.write("BEGIN;\nINSERT INTO games (id, board, name, score, level, frames, sha256, recording, "
                          "token_hash, sent_at) VALUES ('other', 'main', 'OTHER', 1, 1, 1, '%s', '\\x00', 'x', "
                          "'2000-01-01T00:00:00.000000Z');\n\\echo kept\n" % hashlib.sha256(game.encode()).hexdigest())
        other.stdin.flush()
        check(other.stdout.readline().strip() == "kept", "the other writer keeps the game")
        answer = {}
        sender = threading.Thread(target=lambda: answer.update(r=client.submit(port, game)))
        sender.start()
        # Until the server's write waits on the other's.
        deadline = time.monotonic() + 30
        waiting = ""
        while waiting != "1" and time.monotonic() < deadline:
            waiting = subprocess.run(psql("retried", "-c", "SELECT count(*) FROM pg_stat_activity WHERE "
                                          "datname = 'retried' AND wait_event_type = 'Lock'"),
                                     capture_output=True, text=True, timeout=30).stdout.strip()
            time.sleep(0.02)
        check(waiting == "1", "the server's write waits on the other's")
        other.stdin.write("COMMIT;\n")
        other.stdin.close()
        other.wait(timeout=30)
        sender.join(60)
        status, body, _ = answer.get("r", (None, None, None))
        check(status == 409, "the write run again finds the game kept: %r %r" % (status, body))
        status, board, _ = client.request(port, "GET", "/api/v1/boards/main")
        check(status == 200 and [e["name"] for e in board["entries"]] == ["OTHER"], "the board: %r" % board)
    finally:
        if other.poll() is None:
            other.kill()
        check(stop(proc) == 0, "the server ends with status 0")


def killed():
    faults.killed(BUILD, database("killed"))
    faults.killed_worker(BUILD, database("killed_worker"))


def main():
    parts = {"server_tests": server_tests, "packs": packs, "two_servers": two_servers, "retried": retried,
             "outage": outage, "killed": killed}
    for name in sys.argv[2:] or parts:
        parts[name]()
    if faults.failures:
        sys.exit("%d failed" % len(faults.failures))
    print("ok")


if __name__ == "__main__":
    main()
