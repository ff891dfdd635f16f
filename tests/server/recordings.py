"""Recordings of whole games, as --record writes them: one line a step of
the main loop's input, each pass ended by `frame`. Made from the bot's way
through level 1 (tests/levels/solutions/01.txt): begun from the menus
rather than at once, it no longer finishes the level, but it scores before
every life is lost to the player's own bombs."""
import os
import re
import subprocess

HEADER = "# quenzar recording 1"
SPACE, RETURN = 32, 13
HERE = os.path.dirname(os.path.abspath(__file__))
SOLUTION = os.path.join(HERE, "..", "levels", "solutions", "01.txt")


# No game begun, nearly the 1 MiB a recording may hold of frames: long
# enough for a replay to be caught in the middle, even by a worker that
# draws none of them (some 30 ms of its time).
IDLE = HEADER + "\nactivate 1\n" + "frame\n" * 170000


def passes(lines, n):
    lines.extend(["frame"] * n)


def key(lines, vk, wait=1):
    lines.append("key %d" % vk)
    passes(lines, wait)


def level_one(lines):
    """The bot's way through level 1, from the frame after its start."""
    with open(SOLUTION) as f:
        started = False
        for raw in f:
            line = raw.split("#")[0].strip()
            if line.startswith("start"):
                started = True
                continue
            if not started or not line or line.startswith(("dump", "activate")):
                continue
            if line.startswith("frames "):
                passes(lines, int(line.split()[1]))
            else:
                lines.append(line)


# Frames of play in five minutes at the low speed, 60 ms a frame.
FIVE_MINUTES = 5000


def whole_game(name="ANNA", through_level_one=True, name_entry=True, begin=True, stand=0):
    """A new game from the title: the bot's way through level 1, then every
    life lost to the player's own bombs, and `name` typed at the name
    entry. Each part may be left out to make a game that fails. With
    `stand`, the player first stands that many frames where the level
    begins while the monsters walk (none comes by on level 1): a long game."""
    lines = [HEADER, "activate 1"]
    passes(lines, 2)
    key(lines, RETURN, 2)          # the title
    if begin:
        key(lines, RETURN, 0)      # Play: a new game, its first frame the way's
        passes(lines, stand)
    if through_level_one:
        level_one(lines)
        key(lines, SPACE, 2)       # a bomb where the way ends: it scores
    for _ in range(5):
        key(lines, SPACE, 150)     # a bomb under the player, and its blast
        key(lines, SPACE, 2)       # the next life, or the game's end
    if name_entry:
        key(lines, SPACE, 2)       # the table's name entry
        for ch in name:
            key(lines, ord(ch))
        key(lines, RETURN, 2)
    return "\n".join(lines) + "\n"


def with_start(recording, *lines):
    """The recording with a start of its own: its lines after the header."""
    header, rest = recording.split("\n", 1)
    return "\n".join([header, *lines, rest])


def keys_remapped(recording, keys):
    """The recording with the keys it holds for walking changed by `keys`
    (old code to new), as a player with keys of their own would hold them."""
    out = []
    for line in recording.split("\n"):
        words = line.split()
        if len(words) == 2 and words[0] in ("hold", "release") and int(words[1]) in keys:
            line = "%s %d" % (words[0], keys[int(words[1])])
        out.append(line)
    return "\n".join(out)


def begun_by_continue(level):
    """A game begun with Continue on `level`, the progress its start carries."""
    lines = [HEADER, "progress level=%d" % level, "activate 1"]
    passes(lines, 2)
    key(lines, RETURN, 2)          # the title
    key(lines, RETURN, 2)          # Play: the start menu, as there is a level to go on from
    key(lines, 40)                 # down to Continue
    key(lines, RETURN, 2)
    return "\n".join(lines) + "\n"


def two_games(first="ANNA", second="BOB"):
    """Two whole games one after the other, as a page records its visit:
    back from the first one's table to the menu, and Play again."""
    lines = whole_game(first).rstrip("\n").split("\n")
    key(lines, RETURN, 2)          # the table, back to the menu
    again = whole_game(second).split("\n")
    return "\n".join(lines + again[again.index("key %d" % RETURN, 5):])


def padded(recording, where, *lines):
    """The recording with `lines` put in after its line that starts with
    `where` (its first such line after the header)."""
    out = recording.rstrip("\n").split("\n")
    at = next(i for i, line in enumerate(out) if i > 0 and line.startswith(where)) + 1
    return "\n".join(out[:at] + list(lines) + out[at:]) + "\n"


def idle_at_title(recording, n):
    """The recording with `n` more passes at the title before it is left."""
    return padded(recording, "activate", *["frame"] * n)


def new_game_after_continue(level, name="ANNA"):
    """A game begun with Continue on `level` and lost there to the player's
    own bombs, its name saved, then a whole new game from the start menu."""
    lines = begun_by_continue(level).rstrip("\n").split("\n")
    for _ in range(5):
        key(lines, SPACE, 150)
        key(lines, SPACE, 2)
    key(lines, SPACE, 2)
    for ch in "CARL":
        key(lines, ord(ch))
    key(lines, RETURN, 2)
    key(lines, RETURN, 2)          # the table, back to the menu
    key(lines, RETURN, 2)          # Play: the start menu, on Continue
    key(lines, 38)                 # up to New game
    again = whole_game(name).split("\n")
    return "\n".join(lines + again[again.index("key %d" % RETURN, 5):])



EXAMPLE_PACK = os.path.join(HERE, "..", "..", "levels", "examples", "pack.txt")


def levels_of(build, pack):
    """The name the game gives the levels of the pack at `pack`, as its
    recordings' levels line carries it: the game says it refusing a
    recording made on other levels."""
    p = subprocess.run([os.path.join(build, "quenzar-headless"), "--levels", pack],
                       input=HEADER + "\n# levels 0000000000000000\npass\n", capture_output=True, text=True,
                       timeout=60)
    found = re.search(r"not on the pack of levels ([0-9a-f]{16})$", p.stderr.strip())
    if not found:
        raise RuntimeError("the game named no levels for %s: %r" % (pack, p.stderr))
    return found.group(1)


def on_pack(recording, levels):
    """The recording as --record writes it for a game on a pack of levels:
    the levels line after the header."""
    return with_start(recording, "# levels " + levels)


def pack_game(levels, name="ANNA"):
    """A new game on a pack, every life lost on its first level to the
    player's own bombs, and `name` typed at the name entry."""
    return on_pack(whole_game(name, through_level_one=False), levels)
