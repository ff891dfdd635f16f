#!/usr/bin/env python3
"""quenzar-server on PostgreSQL, in the throwaway cluster pg_virtualenv makes
for this one command (it sets PGUSER, PGPASSWORD, PGPORT and PGVERSION; the
cluster listens on 127.0.0.1): the server's own tests, the packs' and the
bad input's on it, two servers on one database keeping one board under
submissions to both, the database stopped for ten seconds under load, a
database that takes connections and never answers, and the server killed
during a load of submissions. Each part has a database of its own.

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
import replica  # noqa: E402
from faults import check  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.abspath(sys.argv[1])


def database(name):
    """A new database of the cluster, as the server's --db names it."""
    subprocess.run(["createdb", "-h", "127.0.0.1", name], check=True, timeout=60)
    return replica.uri(int(os.environ.get("PGPORT", "5432")), name)


def cluster(action):
    """Stops or starts the cluster pg_virtualenv made; back once it is done."""
    subprocess.run(["pg_ctlcluster", os.environ["PGVERSION"], "regress", action] +
                   (["-m", "fast"] if action == "stop" else []), check=True, timeout=60)


def start(db, *extra):
    return client.start(BUILD, db, "--workers", "2", *extra)


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    return client.ended(proc)


def server_tests():
    """Every test of server_test.py, on PostgreSQL."""
    p = subprocess.run([sys.executable, os.path.join(HERE, "server_test.py"), BUILD, database("server_test")],
                       timeout=600)
    check(p.returncode == 0, "the server's tests on PostgreSQL: status %d" % p.returncode)


def hostile():
    """The table of bad input, on PostgreSQL."""
    p = subprocess.run([sys.executable, os.path.join(HERE, "hostile_test.py"), BUILD, "--db", database("hostile")],
                       timeout=600)
    check(p.returncode == 0, "the bad input's tests on PostgreSQL: status %d" % p.returncode)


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


def loaded(port, prefix, fault, seconds, lift):
    """Reads, /healthz and games sent by four callers, from two seconds
    before `fault()` until three after `lift()`, which comes `seconds` after
    it: every answer (asked, got, status, Retry-After) in the order asked,
    and when the fault began, when its lifting began and when it was done."""
    made = iter(range(1 << 16))
    lock = threading.Lock()

    def next_game():
        with lock:
            return faults.game(prefix, next(made))

    loads = [Load(lambda: client.request(port, "GET", "/api/v1/boards/main?limit=5", timeout=10)),
             Load(lambda: client.request(port, "GET", "/healthz", timeout=10)),
             Load(lambda: client.submit(port, next_game())), Load(lambda: client.submit(port, next_game()))]
    down = starting = up = None
    try:
        for load in loads:
            load.start()
        time.sleep(2)
        fault()
        down = time.monotonic()
        time.sleep(seconds)
        starting = time.monotonic()
        lift()
        up = time.monotonic()
        time.sleep(3)
    finally:
        if up is None:
            lift()
        for load in loads:
            load.done.set()
        for load in loads:
            load.join(90)
    return sorted(entry for load in loads for entry in load.log), down, starting, up


def check_outage(log, down, starting, up, what):
    """Every request answered, 503 with Retry-After while the database was
    out, the first 200 or 201 within a second of its return and nothing
    else a second after it: the answers while it was out, and that first."""
    check(all(isinstance(e[2], int) for e in log), "every request answered: %r" %
          [e for e in log if not isinstance(e[2], int)][:3])
    meanwhile = [e for e in log if e[0] > down and e[1] < starting]
    check(meanwhile and all(e[2] == 503 and e[3] for e in meanwhile),
          "503 with Retry-After while %s: %r" % (what, sorted({(e[2], e[3]) for e in meanwhile})))
    after = [e for e in log if e[0] >= up]
    back = next((e for e in after if e[2] in (200, 201)), None)
    check(back is not None and back[1] - up < 1.0,
          "answers within a second of the return: %s" % (back and "%.3f s" % (back[1] - up)))
    late = [e for e in after if e[0] >= up + 1.0]
    check(late and all(e[2] in (200, 201) for e in late),
          "every answer a second after the return: %r" % sorted({e[2] for e in late}))
    return meanwhile, back[1] - up if back else -1


def outage():
    """The database stopped for ten seconds while the server is read and
    sent games: 503 with Retry-After meanwhile, no crash, and answers again
    within a second of the database's return."""
    db = database("outage")
    proc, port = start(db)
    try:
        log, down, starting, up = loaded(port, "O", lambda: cluster("stop"), 10, lambda: cluster("start"))
        check(proc.poll() is None, "the server lives through the outage")
        meanwhile, back = check_outage(log, down, starting, up, "it is down")
        print("outage: %d requests, %d while down, back %.3f s after the database" % (len(log), len(meanwhile), back))
    finally:
        check(stop(proc) == 0, "the server ends with status 0 after the outage")
    # Said on standard error as it went and came back, not once a request.
    said = proc.stderr.read().decode().splitlines()
    check(any("cannot be reached" in line or "was lost" in line for line in said) and
          said and "answers again" in said[-1] and len(said) <= 6, "the outage said on standard error: %r" % said)


def cluster_processes():
    """The pids of the cluster's postmaster and of every process it started."""
    data = next(line.split()[5] for line in subprocess.run(["pg_lsclusters", "-h"], capture_output=True, text=True,
                                                            check=True, timeout=30).stdout.splitlines()
                if line.split()[:2] == [os.environ["PGVERSION"], "regress"])
    with open(os.path.join(data, "postmaster.pid")) as f:
        postmaster = int(f.readline())
    children = []
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        if int(stat[stat.rindex(")") + 2:].split()[1]) == postmaster:
            children.append(int(entry))
    return [postmaster] + children


# How long a request may wait on a database that does not answer: the
# server's own bound on a transaction or a connection (3 s), and some room.
HUNG_ANSWER_S = 4.5


def hung_locked(port, db):
    """Another session holds the games' table in ACCESS EXCLUSIVE: every
    request that needs the table is 503 with Retry-After within the bound,
    /healthz, which needs no table, 200; once the lock goes, the board
    answers again at once."""
    other = subprocess.Popen(psql(db), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        other.stdin.write("BEGIN;\nLOCK TABLE games IN ACCESS EXCLUSIVE MODE;\n\\echo locked\n")
        other.stdin.flush()
        check(other.stdout.readline().strip() == "locked", "the other session holds the table")
        asks = [("a page of the board", lambda: client.request(port, "GET", "/api/v1/boards/main", timeout=30), 503),
                ("a game sent", lambda: client.submit(port, faults.game("L", 0)), 503),
                ("/healthz", lambda: client.request(port, "GET", "/healthz", timeout=30), 200)]
        for what, ask, want in asks:
            t0 = time.monotonic()
            status, _, r = ask()
            took = time.monotonic() - t0
            check(status == want and (want == 200 or r.getheader("Retry-After")) and took < HUNG_ANSWER_S,
                  "the table locked, %s: %d in %.2f s" % (what, status, took))
            print("  the table locked, %-20s %d in %.2f s" % (what, status, took))
    finally:
        other.stdin.write("ROLLBACK;\n")
        other.stdin.close()
        other.wait(timeout=30)
    t0 = time.monotonic()
    status, _, _ = client.request(port, "GET", "/api/v1/boards/main")
    check(status == 200 and time.monotonic() - t0 < 1, "the lock gone, the board at once: %d" % status)
    status, _, _ = client.submit(port, faults.game("L", 0))
    check(status == 201, "the game refused under the lock, sent again: %d" % status)


def hung_stopped(port):
    """Every process of the cluster stopped (SIGSTOP) for eight seconds
    under reads, /healthz and submissions: its sockets take connections and
    data and never answer. Each request meanwhile 503 with Retry-After
    within the bound, none held longer; the answers again within a second
    of SIGCONT. The answers, 201 for each game taken."""
    stopped = []

    def signal_all(sig):
        for pid in stopped:
            os.kill(pid, sig)

    def stop_all():
        stopped.extend(cluster_processes())
        signal_all(signal.SIGSTOP)

    log, down, starting, up = loaded(port, "S", stop_all, 8, lambda: signal_all(signal.SIGCONT))
    meanwhile, back = check_outage(log, down, starting, up, "it is stopped")
    longest = max(e[1] - e[0] for e in log)
    check(longest < HUNG_ANSWER_S, "no request held past the bound: the longest %.2f s" % longest)
    print("  the cluster stopped: %d requests, %d while stopped, the longest %.2f s, back %.3f s after SIGCONT" %
          (len(log), len(meanwhile), longest, back))
    return [e for e in log if e[2] == 201]


def hung():
    """A database that takes connections and never answers, two ways; the
    board after each holds what it held and the games answered 201."""
    db = "hung"
    proc, port = start(database(db))
    try:
        check(client.submit(port, faults.game("H", 0))[0] == 201, "the board's first game")
        hung_locked(port, db)
        before = client.whole_board(port)
        taken = hung_stopped(port)
        board = client.whole_board(port)
        check(proc.poll() is None, "the server lives through it")
        # A commit sent as the cluster stopped is done once it goes on, though
        # its caller was answered 503: at most one for each caller sending.
        doubt = len(board) - len(before) - len(taken)
        check(0 <= doubt <= 2 and {e["id"] for e in before} <= {e["id"] for e in board} and
              len({e["id"] for e in board}) == len(board),
              "the board: what it held and each game taken: %d, %d + %d" % (len(board), len(before), len(taken)))
        print("  the board after: %d games before, %d answered 201, %d kept though answered 503" %
              (len(before), len(taken), doubt))
    finally:
        check(stop(proc) == 0, "the server ends with status 0")
    # Said as it went and came back, not once a request.
    said = proc.stderr.read().decode().splitlines()
    check(any("statement timeout" in line for line in said) and any("did not answer" in line for line in said) and
          said and "answers again" in said[-1] and len(said) <= 10, "the hang said on standard error: %r" % said)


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


def capped():
    """Board reads and games from more callers at once than the server has
    threads, each held by another session's lock on the games' table: the
    server holds at most 32 of the database's connections however many of
    its threads wait on it, answers each caller, and once the lock goes
    answers again at once."""
    proc, port = start(database("capped"))
    other = subprocess.Popen(psql("capped"), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    held, done = [], threading.Event()

    def count():
        while not done.is_set():
            n = subprocess.run(psql("postgres", "-c", "SELECT count(*) FROM pg_stat_activity WHERE datname = 'capped'"),
                               capture_output=True, text=True, timeout=30).stdout.strip()
            held.append(int(n or 0) - 1)   # the other session's
            time.sleep(0.02)

    # The games first, so that their writes wait aside while the reads
    # hold the daemon's threads.
    asks = [lambda i=i: client.submit(port, faults.game("C", i), source="127.0.5.%d" % (1 + i)) for i in range(40)] + \
        [lambda i=i: (time.sleep(0.5), client.request(port, "GET", "/api/v1/boards/main",
                                                      source="127.0.4.%d" % (1 + i)))[1] for i in range(100)]
    counter = threading.Thread(target=count, daemon=True)
    try:
        other.stdin.write("BEGIN;\nLOCK TABLE games IN ACCESS EXCLUSIVE MODE;\n\\echo locked\n")
        other.stdin.flush()
        check(other.stdout.readline().strip() == "locked", "the other session holds the table")
        counter.start()
        with concurrent.futures.ThreadPoolExecutor(len(asks)) as pool:
            statuses = [status for status, _, _ in pool.map(lambda ask: ask(), asks)]
        other.stdin.write("ROLLBACK;\n")
        other.stdin.close()
        other.wait(timeout=30)
        done.set()
        counter.join(30)
        check(set(statuses) <= {200, 201, 503}, "every caller answered: %r" % sorted(set(statuses)))
        check(held and max(held) <= 32, "the server's connections at most 32: %d at the most" % max(held or [0]))
        status_after = client.request(port, "GET", "/api/v1/boards/main")[0]
        check(status_after == 200, "the lock gone, the board: %d" % status_after)
        print("  140 callers at once on a locked table: %s; the server held at most %d of the database's "
              "connections; the lock gone, the board %d" % (sorted(set(statuses)), max(held or [0]), status_after))
    finally:
        done.set()
        if other.poll() is None:
            other.kill()
        check(stop(proc) == 0, "the server ends with status 0")


def killed():
    faults.killed(BUILD, database("killed"))
    faults.killed_worker(BUILD, database("killed_worker"))


def main():
    parts = {"server_tests": server_tests, "packs": packs, "hostile": hostile, "two_servers": two_servers, "retried": retried,
             "outage": outage, "hung": hung, "killed": killed, "capped": capped}
    for name in sys.argv[2:] or parts:
        parts[name]()
    if faults.failures:
        sys.exit("%d failed" % len(faults.failures))
    print("ok")


if __name__ == "__main__":
    main()
