#!/bin/sh
# The window as the player left it: resized and quit, the game opens again
# at that size; switched to full screen and quit, it opens in full screen;
# --scale holds for its run alone and is not kept.
#
#   tests/window/kept_test.sh BUILD
#
# Exits 77 (skipped) where Xvfb, openbox, xdotool or xwininfo are missing.
set -u
build=$(cd "${1:?usage: kept_test.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xserver.sh"
begin_window_test "kept window test" Xvfb openbox xdotool xwininfo
cp "$build"/data/* "$scratch/"

start_x 1920x1080x24
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
cd "$scratch"
settings="$XDG_CONFIG_HOME/quenzar/settings"
size() { xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
settle() { sleep 0.8; }

printf 'fullscreen = no\nwindow = 800x600\nspeed = high\n' > "$scratch/first"
mkdir -p "$(dirname "$settings")"
cp "$scratch/first" "$settings"
start_game
settle
[ "$(size)" = "800x600" ] || fail "the kept window of 800x600 opened at $(size)"
xdotool windowsize --sync "$win" 1000 700
settle
quit_game
grep -qx 'window = 1000x700' "$settings" || fail "the resized window was not kept: $(cat "$settings")"
grep -qx 'speed = high' "$settings" || fail "the speed was lost: $(cat "$settings")"

start_game
settle
[ "$(size)" = "1000x700" ] || fail "the window kept at 1000x700 opened at $(size)"
xdotool key --window "$win" F11
settle
quit_game
grep -qx 'fullscreen = yes' "$settings" || fail "full screen was not kept: $(cat "$settings")"
start_game
settle
[ "$(size)" = "1920x1080" ] || fail "the game kept in full screen opened at $(size)"
quit_game

cp "$settings" "$scratch/before"
start_game --scale 1
settle
[ "$(size)" = "640x480" ] || fail "--scale 1 opened at $(size)"
xdotool windowsize --sync "$win" 900 700
settle
quit_game
cmp -s "$settings" "$scratch/before" || fail "--scale was written back: $(cat "$settings")"
echo "kept window test: a resized window, full screen, and --scale for one run only"
