#!/usr/bin/env python3
"""Names the first thing in which a replay's output differs from what it
should give: the exit status, a line on standard error, a field of a dump
(by its path, with both values), the table of scores, or a frame.

Usage: first_difference.py EXPECTED GOT   (prints one line; status 1 when they differ)
       first_difference.py --self-test
"""
import json
import sys


def first_field(want, got, path=""):
    """The path of the first value that differs, with both values, or None."""
    if isinstance(want, dict) and isinstance(got, dict):
        for key in list(want) + [k for k in got if k not in want]:
            if key not in got:
                return "%s.%s: missing != %s" % (path, key, json.dumps(want[key]))
            if key not in want:
                return "%s.%s: %s != missing" % (path, key, json.dumps(got[key]))
            found = first_field(want[key], got[key], "%s.%s" % (path, key))
            if found:
                return found
        return None
    if isinstance(want, list) and isinstance(got, list):
        for i, (w, g) in enumerate(zip(want, got)):
            found = first_field(w, g, "%s[%d]" % (path, i))
            if found:
                return found
        if len(want) != len(got):
            return "%s: %d entries != %d" % (path or ".", len(got), len(want))
        return None
    if want != got or type(want) is not type(got):
        return "%s: %s != %s" % (path or ".", json.dumps(got), json.dumps(want))
    return None


def frame_runs(lines):
    """The frames section's lines as (first frame, hash, count)."""
    runs, frame = [], 0
    for line in lines:
        digest, _, times = line.partition(" x")
        count = int(times) if times.isdigit() else 1
        runs.append((frame, digest, count))
        frame += count
    return runs


def first_frame(want, got):
    w, g = frame_runs(want), frame_runs(got)
    shown_w = [d for _, d, n in w for _ in range(n)]
    shown_g = [d for _, d, n in g for _ in range(n)]
    for i, (a, b) in enumerate(zip(shown_w, shown_g)):
        if a != b:
            return "frame %d shown: %s != %s" % (i, b, a)
    if len(shown_w) != len(shown_g):
        return "frames shown: %d != %d" % (len(shown_g), len(shown_w))
    return None


def sections(text):
    """The output as (heading, lines) in order: status, stderr, each dump, the table, frames."""
    out, frames = [], None
    for line in text.split("\n"):
        if frames is not None:
            if line:
                frames.append(line)
        elif line == "frames":
            frames = []
        elif line.startswith("dump "):
            out.append([line, []])
        elif out and out[-1][0].startswith("dump ") and not out[-1][1]:
            out[-1][1].append(line)
        elif line:
            out.append([line.split(" ", 1)[0], [line]])
    return out, frames or []


def first_difference(want_text, got_text):
    want, want_frames = sections(want_text)
    got, got_frames = sections(got_text)
    dumps = 0
    for (wh, wl), (gh, gl) in zip(want, got):
        if wh.startswith("dump "):
            dumps += 1
        if wh != gh:
            return "%s != %s" % ((gl or [gh])[0], (wl or [wh])[0])
        if wl == gl:
            continue
        if wh.startswith("dump "):
            try:
                w, g = json.loads(wl[0]), json.loads(gl[0])
            except (ValueError, IndexError):
                return "%s: %s != %s" % (wh, (gl or [""])[0][:60], (wl or [""])[0][:60])
            frame = w.get("frame", "?") if isinstance(w, dict) else "?"
            field = first_field(w, g)
            if field:
                return "after dump %d %s (frame %s): %s" % (dumps, wh[5:], frame, field)
            continue
        return "%s != %s" % (gl[0], wl[0])
    if len(want) != len(got):
        if len(got) > len(want):
            heading, lines = got[len(want)]
            return "more than expected: %s" % (heading if heading.startswith("dump ") or not lines else lines[0])
        return "less than expected: %s is missing" % want[len(got)][0]
    return first_frame(want_frames, got_frames)


def self_test():
    dump = {"frame": 133, "players": [{"x": 40, "y": 60}], "score": 0}
    moved = {"frame": 133, "players": [{"x": 41, "y": 60}], "score": 0}
    def out(status="0", stderr=(), dumps=(), frames=("aa x2", "bb x1")):
        lines = ["status " + status] + ["stderr " + s for s in stderr]
        for name, value in dumps:
            lines += ["dump " + name, json.dumps(value, separators=(",", ":"))]
        return "\n".join(lines + ["frames"] + list(frames)) + "\n"
    cases = [
        ("the same", out(dumps=[("a.json", dump)]), out(dumps=[("a.json", dump)]), None),
        ("a field of the second dump", out(dumps=[("a.json", dump), ("b.json", dump)]),
         out(dumps=[("a.json", dump), ("b.json", moved)]), "after dump 2 b.json (frame 133): .players[0].x: 41 != 40"),
        ("a list grown", out(dumps=[("a.json", {"m": [1, 2]})]), out(dumps=[("a.json", {"m": [1, 2, 3]})]),
         "after dump 1 a.json (frame ?): .m: 3 entries != 2"),
        ("a field gone", out(dumps=[("a.json", dump)]), out(dumps=[("a.json", {"frame": 133})]),
         "after dump 1 a.json (frame 133): .players: missing != [{\"x\": 40, \"y\": 60}]"),
        ("the status", out(), out(status="2"), "status 2 != status 0"),
        ("a line on standard error more", out(), out(stderr=["quenzar: no sound"]),
         "more than expected: stderr quenzar: no sound"),
        ("a line on standard error changed", out(stderr=["quenzar: no sound"]), out(stderr=["quenzar: no window"]),
         "stderr quenzar: no window != stderr quenzar: no sound"),
        ("a dump missing", out(dumps=[("a.json", dump)]), out(), "less than expected: dump a.json is missing"),
        ("the third frame", out(), out(frames=("aa x2", "cc x1")), "frame 2 shown: cc != bb"),
        ("a frame more", out(), out(frames=("aa x3", "bb x1")), "frame 2 shown: aa != bb"),
        ("frames fewer", out(), out(frames=("aa x2",)), "frames shown: 2 != 3"),
    ]
    failed = 0
    for name, want, got, expected in cases:
        found = first_difference(want, got)
        if found != expected:
            failed += 1
            print("self-test %s: got %r, want %r" % (name, found, expected))
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        want = f.read()
    with open(sys.argv[2], encoding="utf-8", errors="replace") as f:
        got = f.read()
    found = first_difference(want, got)
    if found is None:
        return 0
    print(found)
    return 1


if __name__ == "__main__":
    sys.exit(main())
