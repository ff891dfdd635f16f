"""quenzar-server started for a test on 127.0.0.1 and a free port, and the
requests the tests make of it, each from the address they name when they
name one (any of 127.0.0.0/8 is this machine), so that tests of the
per-address limits can be many callers."""
import http.client
import json
import os
import select
import sqlite3
import subprocess
import sys
import time
import urllib.parse


# What a test found wrong, said as it is found and counted at its end.
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def start(build, db, *extra, stderr=subprocess.PIPE):
    """The server on `db` (a --db URL): its process and its port, once it
    says it serves. The tests send far more than an address may by
    default, so the rate limits are lifted unless `extra` sets them."""
    proc = subprocess.Popen([os.path.join(build, "quenzar-server"), "--listen", "127.0.0.1:0", "--db", db,
                             "--submit-rate", "1000000", "--read-rate", "1000000"] + list(extra),
                            stdout=subprocess.PIPE, stderr=stderr)
    ready, _, _ = select.select([proc.stdout], [], [], 30)
    line = proc.stdout.readline().decode() if ready else ""
    prefix = "quenzar-server: serving on http://127.0.0.1:"
    if not line.startswith(prefix):
        proc.kill()
        sys.exit("the server never said it was serving: %r %r" %
                 (line, proc.stderr.read() if proc.stderr else ""))
    return proc, int(line[len(prefix):].rstrip("/\n"))


def ended(proc, timeout=30):
    """The server's exit status once it ends, or "hung" (and killed) when it
    has not ended within `timeout` seconds."""
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        return "hung"


def request(port, method, path, body=None, headers=None, source=None, timeout=60):
    """status, the body (parsed when JSON), the response."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout,
                                      source_address=(source, 0) if source else None)
    conn.request(method, path, body=body, headers=headers or {})
    r = conn.getresponse()
    data = r.read()
    conn.close()
    try:
        parsed = json.loads(data) if data and "json" in (r.getheader("Content-Type") or "") else data
    except ValueError:
        parsed = data
    return r.status, parsed, r


def submit(port, recording, name=None, source=None):
    path = "/api/v1/games" + ("?name=" + urllib.parse.quote(name) if name is not None else "")
    body = recording.encode() if isinstance(recording, str) else recording
    return request(port, "POST", path, body, source=source)


def whole_board(port, source=None):
    """Every entry shown on the main board, page by page."""
    entries, offset = [], 0
    while True:
        status, page, _ = request(port, "GET", "/api/v1/boards/main?offset=%d&limit=100" % offset, source=source)
        if status != 200:
            raise RuntimeError("the board answered %d: %r" % (status, page))
        entries += page["entries"]
        offset += 100
        if offset >= page["total"]:
            return entries


def children(parent, comm):
    """The pids of the processes named `comm` that `parent` started and that
    run: one that has ended but is not yet reaped no longer works."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        name, fields = stat[stat.index("(") + 1:stat.rindex(")")], stat[stat.rindex(")") + 2:].split()
        if name == comm and int(fields[1]) == parent and fields[0] != "Z":
            found.append(int(entry))
    return found


def worker_of(server_pid, seconds=20):
    """The pid of the server's replay worker, once it runs."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = children(server_pid, "quenzar-replay")
        if found:
            return found[0]
        time.sleep(0.005)
    return None


def sql(db, statements):
    """Statements run on the board's database beside the server: the rows of
    the last, each a tuple of its values as text."""
    if db.startswith("sqlite:"):
        with sqlite3.connect(db[len("sqlite:"):]) as c:
            rows = []
            for statement in filter(str.strip, statements.split(";")):
                rows = c.execute(statement).fetchall()
            return [tuple(str(v) for v in row) for row in rows]
    p = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-F", "\t", "-v", "ON_ERROR_STOP=1", db, "-c", statements],
                       capture_output=True, text=True, timeout=60, check=True)
    return [tuple(line.split("\t")) for line in p.stdout.splitlines()]
