#!/usr/bin/env python3
"""Fails on an #include "..." that runs upward through the layers of src/,
on a data tool that takes anything from src/ but the core, on the game
taking code from tools/, on a backend's own header taken by code that is
not built on that backend, and on program code kept in web/ (the page's
folder: its program is built from src/).

Layers, bottom to top:
  0 backend      src/platform/ (its own files, sdl/, headless/, web/)
  1 replay       src/replay/ (the input scripts, recording and playback)
  2 core         src/core/
  3 sound        src/sound/
  4 world        src/world/
  5 save         src/save/ (the settings, progress and score files)
  6 drawing      src/display/ (the renderer in display/surface/ with it), src/ui/
  7 application  src/app/
A file may include headers of its own layer or of layers below it.
quenzar-headless (tools/headless/) and the programs over it, the player bot
(tools/solver/), quenzar-levels (tools/levels/) and the board's server with
its replay worker (tools/server/), stand above them all.

Usage: check_layers.py [SOURCE_DIR]   (default: the checkout holding this file)
       check_layers.py --self-test     (the check run on small trees of its own)
"""
import os
import re
import sys

LAYER_NAMES = ["backend", "replay", "core", "sound", "world", "save", "drawing", "application"]
DATA_TOOLS = ["tools/mkatlas", "tools/mklevels", "tools/mksounds", "tools/atlassheet", "tools/embed", "tools/png"]
RUNNER_PROGRAMS = ("tools/headless/", "tools/solver/", "tools/levels/", "tools/server/")
# A backend's own header, and the only code besides the backend that may
# include it: the programs built on that backend.
BACKEND_USERS = {
    "src/platform/sdl/": ("src/app/options.cpp",),
    "src/platform/net/": ("src/app/options.cpp", "src/app/watch.cpp"),
    "src/platform/web/": ("src/app/web_main.cpp", "src/app/web_music_main.cpp"),
    "src/platform/headless/": RUNNER_PROGRAMS,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

SYNTH = "src/sound/synth/"

# Nothing may be added here.
WAIVED = set()


def layer_of(rel):
    """The layer of a file under src/, or None for a file outside src/."""
    parts = rel.split("/")
    if parts[0] != "src" or len(parts) < 3:
        return None
    top = parts[1]
    return {"platform": 0, "replay": 1, "core": 2, "sound": 3, "world": 4, "save": 5, "display": 6, "ui": 6,
            "app": 7}.get(top)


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


def backend_fault(rel, target):
    """Why taking this backend's own header from here is a fault, or None."""
    for backend, users in BACKEND_USERS.items():
        if target.startswith(backend) and not rel.startswith(backend):
            if not any(rel.startswith(user) for user in users):
                return "%s, a header of %s alone" % (target, backend.rstrip("/"))
    return None


def upward_includes(root):
    """Every include that runs upward, as a line naming the file, the line and the layers."""
    faults = []
    for rel in sources(root, "web"):
        faults.append("%s: program code in the page's folder: it belongs in src/" % rel)
    for folder in ["src"] + [p.rstrip("/") for p in RUNNER_PROGRAMS] + DATA_TOOLS:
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
                backend = backend_fault(rel, target)
                if backend:
                    faults.append("%s:%d: includes %s" % (rel, number, backend))
                if rel.startswith(SYNTH) and not target.startswith(SYNTH):
                    faults.append("%s:%d: the synthesiser includes %s: it takes nothing of the game" % (
                        rel, number, target))
                if folder == "src" and target.startswith("tools/"):
                    faults.append("%s:%d: the game includes %s: tools are built apart from it" % (
                        rel, number, target))
                elif folder + "/" in RUNNER_PROGRAMS:
                    continue
                elif folder == "src":
                    here = layer_of(rel)
                    if (rel, target) in WAIVED:
                        continue
                    if here is not None and to is not None and to > here:
                        faults.append("%s:%d: %s includes %s: %s above %s" % (
                            rel, number, LAYER_NAMES[here], target, LAYER_NAMES[to], LAYER_NAMES[here]))
                elif to is not None and to != LAYER_NAMES.index("core") and not target.startswith(SYNTH):
                    faults.append("%s:%d: data tool includes %s: %s, not core" % (
                        rel, number, target, LAYER_NAMES[to]))
    return faults


def self_test():
    """The check on trees made for it: each must give exactly the faults listed."""
    import tempfile
    cases = [
        ("world reaches up into app",
         {"src/world/a.cpp": '#include "app/game.h"\n', "src/app/game.h": ""},
         ["src/world/a.cpp:1: world includes src/app/game.h: application above world"]),
        ("sound reaches up into ui, on its third line",
         {"src/sound/s.cpp": '#include <cstdint>\n// menus\n#include "ui/menus.h"\n', "src/ui/menus.h": ""},
         ["src/sound/s.cpp:3: sound includes src/ui/menus.h: drawing above sound"]),
        ("the saved files reach up into the menus",
         {"src/save/s.cpp": '#include "world/w.h"\n#include "ui/menus.h"\n', "src/world/w.h": "", "src/ui/menus.h": ""},
         ["src/save/s.cpp:2: save includes src/ui/menus.h: drawing above save"]),
        ("downward and sideways includes pass",
         {"src/app/a.cpp": '#include "world/w.h"\n#include "app/b.h"\n', "src/world/w.h": '#include "core/c.h"\n',
          "src/core/c.h": '#include "platform/platform.h"\n', "src/app/b.h": "", "src/platform/platform.h": ""},
         []),
        ("a data tool takes a world header",
         {"tools/mklevels/m.cpp": '#include "../../src/world/levelfile.h"\n#include "core/levels.h"\n',
          "src/world/levelfile.h": "", "src/core/levels.h": ""},
         ["tools/mklevels/m.cpp:1: data tool includes src/world/levelfile.h: world, not core"]),
        ("the sound tool takes the synthesiser, which takes nothing of the game",
         {"tools/mksounds/m.cpp": '#include "sound/synth/sounds.h"\n#include "sound/sound.h"\n',
          "src/sound/synth/sounds.h": '#include "sound/synth/synth.h"\n#include "core/keys.h"\n',
          "src/sound/synth/synth.h": "", "src/sound/sound.h": "", "src/core/keys.h": ""},
         ["src/sound/synth/sounds.h:2: the synthesiser includes src/core/keys.h: it takes nothing of the game",
          "tools/mksounds/m.cpp:2: data tool includes src/sound/sound.h: sound, not core"]),
        ("the backend reaches up to the recording of the input",
         {"src/platform/web/w.cpp": '#include "replay/record.h"\n', "src/replay/record.h": '#include "platform/platform.h"\n',
          "src/platform/platform.h": ""},
         ["src/platform/web/w.cpp:1: backend includes src/replay/record.h: replay above backend"]),
        ("the backend reaches the game's renderer",
         {"src/platform/sdl/v.cpp": '#include "display/surface/surface.h"\n', "src/display/surface/surface.h": ""},
         ["src/platform/sdl/v.cpp:1: backend includes src/display/surface/surface.h: drawing above backend"]),
        ("the game takes the runner's header",
         {"src/app/a.cpp": '#include "headless/runner.h"\n', "tools/headless/runner.h": ""},
         ["src/app/a.cpp:1: the game includes tools/headless/runner.h: tools are built apart from it"]),
        ("the runner takes every layer and its own backend",
         {"tools/headless/r.cpp": '#include "app/game.h"\n#include "platform/headless/headless.h"\n',
          "src/app/game.h": "", "src/platform/headless/headless.h": ""},
         []),
        ("the runner and the game take the window's backend",
         {"tools/headless/r.cpp": '#include "platform/sdl/i_local.h"\n',
          "src/ui/u.cpp": '#include "platform/web/web.h"\n',
          "src/app/web_main.cpp": '#include "platform/web/web.h"\n',
          "src/platform/sdl/i_local.h": "", "src/platform/web/web.h": ""},
         ["src/ui/u.cpp:1: includes src/platform/web/web.h, a header of src/platform/web alone",
          "tools/headless/r.cpp:1: includes src/platform/sdl/i_local.h, a header of src/platform/sdl alone"]),
        ("a program kept in the page's folder",
         {"web/web_main.cpp": '#include "app/game.h"\n', "web/index.html": "", "src/app/game.h": ""},
         ["web/web_main.cpp: program code in the page's folder: it belongs in src/"]),
    ]
    failed = 0
    for name, files, want in cases:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w") as f:
                    f.write(text)
            got = upward_includes(root)
        if got != want:
            failed += 1
            print("self-test %s: got %s, want %s" % (name, got, want))
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = upward_includes(root)
    for fault in faults:
        print(fault)
    if faults:
        print("%d upward includes" % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
