#!/usr/bin/env python3
"""The system-call filter of quenzar-server's systemd unit lets the server
do its work: the server and its workers, traced by strace while a whole
game is replayed and counted, a pack proven, the board read and the server
stopped by SIGTERM, make no system call outside the filter the unit sets,
as systemd-analyze expands its groups. A call outside it would kill the
service under systemd.

Usage: syscalls.py BUILD_DIR UNIT_FILE"""
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import recordings  # noqa: E402
from client import request  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
from client import check, failures  # noqa: E402

UNIT = sys.argv[2]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def groups():
    """Every group systemd knows, as the names and groups it lists."""
    out = subprocess.run(["systemd-analyze", "syscall-filter"], capture_output=True, text=True, check=True).stdout
    known, current = {}, None
    for line in out.splitlines():
        if line.startswith("@"):
            current = known.setdefault(line.strip(), [])
        elif current is not None and line.strip() and not line.strip().startswith("#"):
            current.append(line.strip())
    return known


def expand(names, known, seen=None):
    seen = set() if seen is None else seen
    calls = set()
    for name in names:
        if name.startswith("@"):
            if name not in seen:
                seen.add(name)
                calls |= expand(known.get(name, []), known, seen)
        else:
            calls.add(name)
    return calls


def allowed():
    """The calls the unit's SystemCallFilter= lines allow, in their order:
    the first is the list allowed, a ~ line takes calls away from it."""
    known = groups()
    calls = None
    with open(UNIT) as f:
        for line in f:
            m = re.match(r"SystemCallFilter=(~?)(.*)", line.strip())
            if not m:
                continue
            named = expand(m.group(2).split(), known)
            if calls is None:
                check(not m.group(1), "the unit's first filter is a list of what is allowed")
                calls = named
            elif m.group(1):
                calls -= named
            else:
                calls |= named
    check(calls, "the unit sets a system-call filter")
    return calls or set()


def traced(log, after_exec_of=None):
    """The names of the calls in strace's log of every process, from the
    exec of `after_exec_of` on where it is given."""
    calls = set()
    begun = after_exec_of is None
    with open(log) as f:
        for line in f:
            m = re.match(r"\d+\s+([a-z0-9_]+)\((.*)", line)
            if not m:
                continue
            if not begun:
                begun = m.group(1) == "execve" and after_exec_of in m.group(2).split(",")[0]
                if not begun:
                    continue
            calls.add(m.group(1))
    return calls


def work(port):
    status, body, _ = request(port, "POST", "/api/v1/games", recordings.whole_game("ANNA").encode())
    check(status == 201, "a whole game under strace: %r %r" % (status, body))
    with open(os.path.join(SOURCE, "levels", "examples", "pack.txt"), "rb") as f:
        status, body, _ = request(port, "POST", "/api/v1/packs", f.read())
    check(status in (200, 201), "the example pack under strace: %r %r" % (status, body))
    for path in ("/api/v1/boards/main", "/healthz", "/nothing"):
        request(port, "GET", path)


def main():
    if not shutil.which("strace") or not shutil.which("systemd-analyze"):
        print("syscalls: no strace or systemd-analyze, skipped")
        sys.exit(77)
    scratch = tempfile.mkdtemp(prefix="quenzar-syscalls-")
    log = os.path.join(scratch, "strace.log")
    try:
        # The board's default place, as the unit gives it, and a user of no
        # rights, as the unit's is: SQLite hands its files to the database's
        # owner only when it runs as root.
        state = os.path.join(scratch, "state")
        os.mkdir(state)
        # LeakSanitizer cannot run under a tracer: a sanitized build is
        # traced without it.
        asan = os.environ.get("ASAN_OPTIONS")
        env = dict(os.environ, STATE_DIRECTORY=state,
                   ASAN_OPTIONS=(asan + ":" if asan else "") + "detect_leaks=0")
        as_user = []
        if os.geteuid() == 0:
            os.chmod(scratch, 0o755)
            os.chown(state, 65534, 65534)
            as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]
        proc = subprocess.Popen(["strace", "-f", "-qq", "-o", log] + as_user +
                                [os.path.join(BUILD, "quenzar-server"), "--listen", "127.0.0.1:0", "--workers", "2"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        ready, _, _ = select.select([proc.stdout], [], [], 60)
        line = proc.stdout.readline().decode() if ready else ""
        m = re.match(r"quenzar-server: serving on http://127\.0\.0\.1:(\d+)/", line)
        if not m:
            proc.kill()
            sys.exit("the traced server never said it was serving: %r" % line)
        work(int(m.group(1)))
        # The stop goes to the server, strace's child, not to strace.
        with open("/proc/%d/task/%d/children" % (proc.pid, proc.pid)) as f:
            server = int(f.read().split()[0])
        os.kill(server, signal.SIGTERM)
        check(proc.wait(60) == 0, "the traced server ends with status 0 on SIGTERM")
        check(os.path.exists(os.path.join(state, "board.db")), "the board is kept in STATE_DIRECTORY")
        # setpriv's own calls, up to its exec of the server, are not the server's.
        used = traced(log, after_exec_of="quenzar-server" if as_user else None)
        outside = sorted(used - allowed())
        check(len(used) > 30, "strace saw the server's calls: %d" % len(used))
        check(not outside, "calls outside the unit's filter: %s" % " ".join(outside))
        if not outside:
            print("syscalls: %d calls made, all within the unit's filter" % len(used))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        sys.exit("%d failed" % len(failures))


if __name__ == "__main__":
    main()
