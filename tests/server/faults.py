"""Faults of the server that hold on either database: games made to be told
apart, and the server killed with SIGKILL during a load of submissions.

As a test of its own: faults.py BUILD_DIR [DB]   (DB a --db URL; a scratch
SQLite file when none)"""
import concurrent.futures
import os
import queue
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import client  # noqa: E402
import recordings  # noqa: E402

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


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
    answers, taken = {}, queue.Queue()

    def send(i):
        try:
            status, body, _ = client.submit(port, sent[i])
        except Exception as e:  # the server was killed under this request
            answers[i] = (repr(e), None)
            return
        answers[i] = (status, body)
        if status == 201:
            taken.put(i)

    pool = concurrent.futures.ThreadPoolExecutor(8)
    for i in range(len(sent)):
        pool.submit(send, i)
    # Killed once a few are in, while others are replayed and written.
    deadline = time.monotonic() + 60
    while taken.qsize() < 12 and time.monotonic() < deadline:
        time.sleep(0.01)
    proc.send_signal(signal.SIGKILL)
    proc.wait(timeout=30)
    pool.shutdown(wait=True)

    got = {i: body for i, (status, body) in answers.items() if status == 201}
    check(len(got) >= 12 and len(got) < len(sent), "killed in the middle: %d of %d taken" % (len(got), len(sent)))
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


def main():
    build = os.path.abspath(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="quenzar-faults-")
    try:
        killed(build, sys.argv[2] if len(sys.argv) > 2 else "sqlite:" + os.path.join(scratch, "board.db"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        sys.exit("%d failed" % len(failures))
    print("ok")


if __name__ == "__main__":
    main()
