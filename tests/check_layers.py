#!/usr/bin/env python3
"""Fails on an #include "..." that runs upward through the layers of src/,
or on a data tool that takes anything from src/ but the core.

Layers, bottom to top:
  0 backend      src/platform/ (its own files, sdl/, headless/)
  1 video        src/platform/video/, src/platform/surface.*
  2 core         src/core/
  3 sound        src/sound/
  4 world        src/world/
  5 drawing      src/display/, src/ui/
  6 application  src/app/
A file may include headers of its own layer or of layers below it.

Usage: check_layers.py [SOURCE_DIR]   (default: the checkout holding this file)
"""
import os
import re
import sys

LAYER_NAMES = ["backend", "video", "core", "sound", "world", "drawing", "application"]
DATA_TOOLS = ["tools/mkatlas", "tools/mklevels", "tools/mksounds", "tools/atlassheet", "tools/embed"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(rel):
    """The layer of a file under src/, or None for a file outside src/."""
    parts = rel.split("/")
    if parts[0] != "src" or len(parts) < 3:
        return None
    top = parts[1]
    if top == "platform":
        if parts[2] == "video" or re.match(r"surface\.(h|cpp)$", parts[2]):
            return 1
        return 0
    return {"core": 2, "sound": 3, "world": 4, "display": 5, "ui": 5, "app": 6}.get(top)


def resolve(root, rel, name):
    """Where an include lands: beside the file, then under src/, then tools/."""
    for base in (os.path.dirname(rel), "src", "tools"):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def sources(root, folder):
    for dirpath, _, files in os.walk(os.path.join(root, folder)):
        for f in sorted(files):
            if f.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = []
    for folder in ["src"] + DATA_TOOLS:
        for rel in sources(root, folder):
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, rel, m.group(1))
                if target is None:
                    continue
                to = layer_of(target)
                if folder == "src":
                    here = layer_of(rel)
                    if here is not None and to is not None and to > here:
                        faults.append("%s:%d: %s includes %s: %s above %s" % (
                            rel, number, LAYER_NAMES[here], target, LAYER_NAMES[to], LAYER_NAMES[here]))
                elif to is not None and to != 2:
                    faults.append("%s:%d: data tool includes %s: %s, not core" % (
                        rel, number, target, LAYER_NAMES[to]))
    for fault in faults:
        print(fault)
    if faults:
        print("%d upward includes" % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
