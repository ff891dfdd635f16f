"""Games sent while packs are proven: the proofs take at most half of the
workers, so games are answered while they run; a pack that finds no
place waits a bounded time, and one that would wait behind another that
waits is refused at once, each 503 with Retry-After.

As a test of its own: pool_test.py BUILD_DIR"""
import concurrent.futures
import os
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import client  # noqa: E402
import faults  # noqa: E402
from client import check, failures, request, submit  # noqa: E402
from hostile_test import TANGLE  # noqa: E402

# What a pack waits for a place before it is refused (the server's bound).
PACK_WAIT_S = 10


def tangles(mark):
    """Fifty levels the bot searches to the end of the pack's budget (some
    twenty seconds of a worker), under codes of `mark`'s own: another pack."""
    return "\n".join(TANGLE % (mark + chr(65 + i // 26) + chr(65 + i % 26)) for i in range(50)).encode()


def paced(port, games, every):
    """Each game sent on a connection of its own from an address of its
    own, one every `every` seconds as players come, whatever the ones
    before were answered: (status, seconds to the answer, the time it
    came) for each."""
    t0 = time.monotonic()

    def one(i):
        time.sleep(max(0, t0 + i * every - time.monotonic()))
        sent = time.monotonic()
        status = submit(port, games[i], source="127.0.%d.%d" % (1 + i // 250, 1 + i % 250))[0]
        done = time.monotonic()
        return status, done - sent, done

    with concurrent.futures.ThreadPoolExecutor(len(games)) as pool:
        return list(pool.map(one, range(len(games))))


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p))]


def send_packs(port, packs):
    """The packs posted at once, each on a thread of its own: futures of
    (status, Retry-After, seconds to the answer, the time it came)."""
    pool = concurrent.futures.ThreadPoolExecutor(len(packs))
    start = threading.Barrier(len(packs))

    def one(body):
        start.wait()
        t0 = time.monotonic()
        status, _, r = request(port, "POST", "/api/v1/packs", body, timeout=400)
        done = time.monotonic()
        return status, r.getheader("Retry-After"), done - t0, done

    futures = [pool.submit(one, body) for body in packs]
    pool.shutdown(wait=False)
    return futures


def while_proven(proc, port, packs, games, every):
    """The games paced while the packs are proven, once a proof runs:
    the games' answers and the packs'."""
    futures = send_packs(port, packs)
    deadline = time.monotonic() + 30
    while not client.children(proc.pid, "quenzar-prove") and time.monotonic() < deadline:
        time.sleep(0.05)
    check(client.children(proc.pid, "quenzar-prove"), "a pack is being proven")
    answers = paced(port, games, every)
    return answers, [f.result() for f in futures]


def main():
    build = os.path.abspath(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="quenzar-pool-")
    proc, port = client.start(build, "sqlite:" + os.path.join(scratch, "board.db"), "--workers", "2")
    try:
        alone = paced(port, [faults.game("A", i) for i in range(10)], 0.1)
        games, packs = while_proven(proc, port, [tangles(m) for m in "XYZ"],
                                    [faults.game("P", i) for i in range(10)], 0.1)
        check(all(s == 201 for s, _, _ in alone + games), "every game taken: %r" % [s for s, _, _ in alone + games])
        by_time = sorted(packs, key=lambda p: p[2])
        at_once, waited, proven = by_time
        # Of two workers, the proofs take one; the third pack is not held
        # behind the second, which gives up at its bound, and the first runs
        # to its end, every game answered meanwhile.
        check(at_once[0] == 503 and at_once[1] and at_once[2] < 2, "the pack behind a waiting one: %r" % (at_once,))
        check(waited[0] == 503 and waited[1] and PACK_WAIT_S - 1 < waited[2] < PACK_WAIT_S + 5,
              "the pack that waited: %r" % (waited,))
        check(proven[0] == 422, "the pack proven: %r" % (proven,))
        last_game, first_proof = max(done for _, _, done in games), min(p[3] for p in packs if p[0] == 422)
        check(last_game < first_proof, "the games answered %.1f s after a proof's end" % (last_game - first_proof))
        lat_alone, lat = [t for _, t, _ in alone], [t for _, t, _ in games]
        print("  10 games, one each 0.1 s, alone: p50 %.3f s, max %.3f s; while a pack is proven: p50 %.3f s, "
              "max %.3f s" % (percentile(lat_alone, 0.5), max(lat_alone), percentile(lat, 0.5), max(lat)))
        print("  three packs sent at once: %s" % ", ".join("%d%s in %.1f s" % (s, " Retry-After " + r if r else "", t)
                                                          for s, r, t, _ in by_time))
    finally:
        proc.terminate()
        check(client.ended(proc, 60) == 0, "the server stopped")
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        sys.exit("%d failed" % len(failures))
    print("ok")


if __name__ == "__main__":
    main()
