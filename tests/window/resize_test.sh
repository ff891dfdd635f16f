#!/bin/sh
# The window under a window manager: full screen and back with F11 and
# Alt+Enter, and a window resized by hand, the picture each time scaled by
# the largest whole number that fits and centred, pixel for pixel what the
# headless game draws; a window that loses its focus says " (paused)" in its
# title until it has it again, its picture the same; F12 still ends the
# game with 0.
#
#   tests/window/resize_test.sh BUILD
#
# Exits 77 (skipped) where Xvfb, openbox, xdotool, xwd or python3 are missing.
set -u
build=$(cd "${1:?usage: resize_test.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xserver.sh"
begin_window_test "resize test" Xvfb openbox xdotool xwd xwininfo python3
cp "$build"/data/* "$scratch/"
printf 'frames 3\nshot %s/title.ppm\n' "$scratch" > "$scratch/title.txt"
"$build/quenzar-headless" --dir "$scratch" --script "$scratch/title.txt" || fail "the headless game failed"

start_x 1920x1080x24
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

cd "$scratch"
start_game --windowed --scale 1

size() { xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
check() { # WHAT WANT_SIZE SCALE
    sleep 0.8
    got=$(size)
    [ "$got" = "$2" ] || fail "$1: the window is $got, not $2"
    xwd -id "$win" -out "$scratch/shot.xwd" || fail "$1: no screenshot"
    python3 "$here/compare.py" exact "$scratch/shot.xwd" "$3" "$scratch/title.ppm" >/dev/null \
        || fail "$1: the picture is not the title at scale $3, centred"
    echo "resize test: $1: $got, scale $3"
}

check "a window" 640x480 1
xdotool key --window "$win" F11
check "F11" 1920x1080 2
xdotool key --window "$win" F11
check "F11 again" 640x480 1
xdotool key --window "$win" alt+Return
check "Alt+Enter" 1920x1080 2
xdotool key --window "$win" alt+Return
check "Alt+Enter again" 640x480 1
xdotool windowsize "$win" 1400 1000
check "resized by hand" 1400x1000 2
title() { # WANT
    for i in $(seq 40); do [ "$(xdotool getwindowname "$win")" = "$1" ] && return 0; sleep 0.05; done
    fail "the title is '$(xdotool getwindowname "$win")', not '$1'"
}
title "Quenzar"
xdotool windowminimize --sync "$win"
title "Quenzar (paused)"
xdotool windowactivate --sync "$win"
title "Quenzar"
check "paused and back" 1400x1000 2
quit_game
echo "resize test: every size as it should be, status 0"
