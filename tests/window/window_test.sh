#!/bin/sh
# The SDL game in a real window under Xvfb, driven by real key presses and
# mouse clicks: the title, the main menu, the options with the speed set to
# High, a game with a move and a bomb, the death it brings, a new life and
# F12. Each screen is checked against what the headless game draws at the
# same point, and the exit status must be 0.
#
#   tests/window/window_test.sh BUILD
#
# Exits 77 (skipped) where Xvfb, xdotool, xwd or python3 are missing.
# QUENZAR_KEEP=1 keeps the scratch folder with every picture.
set -u
build=$(cd "${1:?usage: window_test.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xserver.sh"
begin_window_test "window test" Xvfb xdotool xwd python3
cp "$build"/data/* "$scratch/"

# What the headless game draws for the same input: the menus once, every
# frame of the first 60 of play, and the death after a bomb laid 1 to 30
# frames into the game (the window's own timing lies somewhere in there).
{
    echo "frames 3"; echo "shot $scratch/title.ppm"
    echo "mouse 320 240"; echo "click 320 240"; echo "frames 2"; echo "shot $scratch/menu.ppm"
    echo "mouse 300 330"; echo "click 300 330"; echo "frames 1"
    echo "key 40"; echo "key 40"; echo "key 13"; echo "key 13"; echo "frames 1"; echo "shot $scratch/options.ppm"
    echo "key 40"; echo "key 13"; echo "frames 1"; echo "key 38"; echo "key 38"; echo "key 38"; echo "key 13"
} > "$scratch/menus.txt"
cp "$scratch/menus.txt" "$scratch/play.txt"
for i in $(seq 60); do echo "frames 1"; echo "shot $scratch/play-$i.ppm"; done >> "$scratch/play.txt"
"$build/quenzar-headless" --dir "$scratch" --script "$scratch/play.txt" || fail "the headless game failed"
for k in $(seq 30); do
    { cat "$scratch/menus.txt"; echo "frames $k"; echo "key 32"; echo "frames 100"; echo "shot $scratch/dead-$k.ppm"; } > "$scratch/dead.txt"
    "$build/quenzar-headless" --dir "$scratch" --script "$scratch/dead.txt" || fail "the headless game failed"
done

start_x 1600x1200x24

# From a folder without the game's data: it is found beside the program.
mkdir -p "$scratch/elsewhere"
cd "$scratch/elsewhere"
# At twice the size, so that the scaling and the pointer's way back from
# window to game pixels are under test too.
scale=2
start_game --windowed --scale $scale

check() { # NAME MODE ARGS...
    sleep 0.4
    xwd -id "$win" -out "$scratch/$1.xwd" || fail "no screenshot of $1"
    name=$1 mode=$2
    shift 2
    python3 "$here/compare.py" "$mode" "$scratch/$name.xwd" $scale "$@" || fail "the window's $name is not the headless game's"
}
keys() { for k in "$@"; do xdotool key --window "$win" "$k"; sleep 0.12; done; }
click() { # X Y in game pixels
    xdotool mousemove --window "$win" $(($1 * scale)) $(($2 * scale))
    sleep 0.1
    xdotool click --window "$win" 1
}

sleep 0.3
check title exact "$scratch/title.ppm"
click 320 240
check menu exact "$scratch/menu.ppm"
click 300 330
sleep 0.2
keys Down Down Return Return
check options exact "$scratch/options.ppm"
keys Down Return Up Up Up Return
check play exact "$scratch"/play-*.ppm
keys Right space
sleep 4.5
# The life-lost picture over the frozen playfield.
check dead still 118 193 477 265 "$scratch"/dead-*.ppm
keys space
sleep 0.3
quit_game
echo "window test: every screen as the headless game drew it, status 0"
