#!/bin/sh
# The SDL game in a real window under Xvfb, driven by real key presses and
# mouse clicks: title, main menu, options with the speed set to High, a game
# with a few moves and a bomb, the death it brings, then F12. Each screen is
# checked against the frames the headless game draws at the same point, and
# the exit status must be 0.
#
#   tests/window/window_test.sh BUILD
#
# Exits 77 (skipped) where Xvfb, xdotool or xwd are missing.
set -u
build=$(cd "${1:?usage: window_test.sh BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "window test: no $tool, skipped"; exit 77; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-window.XXXXXX")
xvfb=
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ -n "${QUENZAR_KEEP:-}" ] && echo "kept $scratch" || rm -rf "$scratch"
}
trap cleanup EXIT
for f in data.dat tada.wav blast.wav kill.wav win.wav music.wav pickup.wav mdeat.wav; do
    cp "$build/$f" "$scratch/"
done
fail() { echo "window test: $*" >&2; exit 1; }

# The headless frames: the same input, a frame or two for each step. The
# plays start after 3 to 30 frames (each phase of the hearts, the monsters
# wherever the window's timing may have put them), so that only what stands
# still agrees.
headless() { # NAME IDLE
    cat > "$scratch/$1.txt" <<SCRIPT
frames 3
shot $scratch/$1-title.png
mouse 320 240
click 320 240
frames 2
shot $scratch/$1-menu.png
key 40
key 40
key 40
key 13
frames 1
key 40
key 40
key 13
key 13
frames 1
shot $scratch/$1-options.png
key 40
key 13
frames 1
key 38
key 38
key 38
key 13
frames $2
shot $scratch/$1-play.png
key 39
frames 1
key 32
frames 100
shot $scratch/$1-dead.png
SCRIPT
    "$build/quenzar-headless" --dir "$scratch" --script "$scratch/$1.txt" || fail "headless run $1 failed"
}
for idle in 3 4 5 6 7 10 13 16 20 25 30; do headless "p$idle" "$idle"; done

display=:$((50 + $$ % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display SDL_AUDIODRIVER=dummy
for i in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

cd "$scratch"
"$build/quenzar" --windowed --scale 1 2>"$scratch/stderr.txt" &
game=$!
win=
for i in $(seq 200); do
    win=$(xdotool search --onlyvisible --name '^Quenzar$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.05
done
[ -n "$win" ] || fail "no window: $(cat "$scratch/stderr.txt")"
xdotool windowfocus --sync "$win" 2>/dev/null || true

shot() { # NAME HEADLESS_SHOTS...
    sleep 0.4
    xwd -id "$win" -out "$scratch/$1.xwd" || fail "no screenshot for $1"
    shift
    python3 "$here/compare.py" "$scratch/$name.xwd" 1 "$@" || fail "the window's $name differs from the headless game's"
}
keys() { for k in "$@"; do xdotool key --window "$win" "$k"; sleep 0.12; done; }

sleep 0.5
name=title; shot title "$scratch/p3-title.png"
xdotool mousemove --window "$win" 320 240 click 1
name=menu; shot menu "$scratch/p3-menu.png"
keys Down Down Down Return Down Down Return Return
name=options; shot options "$scratch/p3-options.png"
keys Down Return Up Up Up Return
name=play; shot play "$scratch"/p*-play.png
keys Right space
sleep 4.5
name=dead; shot dead "$scratch"/p*-dead.png
xdotool key --window "$win" F12 2>/dev/null
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "quenzar ended with status $status after F12"
echo "window test: every screen as the headless game drew it, status 0"
