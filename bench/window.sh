#!/bin/sh
# The game in a real window under Xvfb: how soon the window is mapped, and
# the CPU and peak memory of a level in play at the High speed.
#
#   bench/window.sh [BUILD] [SECONDS]      BUILD defaults to build/, 20 s of play
#
# Needs Xvfb and xdotool (apt-get install xvfb xdotool). Sound runs through
# SDL's dummy driver, so the mixer works as it would with a device.
set -eu
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
seconds=${2:-20}
shift $(( $# > 2 ? 2 : $# ))
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

if [ -z "${QUENZAR_IN_XVFB:-}" ]; then
    QUENZAR_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$seconds" "$@"
fi

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_ms() { date +%s%3N; }
here=$(cd "$(dirname "$0")" && pwd)

cd "$build"
# The moment of the map, from X itself: a tool that starts the game and
# waits for the first window to be mapped.
[ -x bench-mapped ] || cc -O2 -o bench-mapped "$here/mapped.c" -lX11
./bench-mapped ./quenzar --windowed --scale 1 "$@" > mapped.txt 2>/dev/null
mapped=$(head -1 mapped.txt)
pid=$(sed -n 's/^pid //p' mapped.txt)
win=$(xdotool search --onlyvisible --name '^Quenzar$' | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5
# Title, then Options: speed High, back, Play.
for k in space Down Down Down Return Down Down Return Return Down Return Up Up Up Return; do
    xdotool key --window "$win" "$k"
    sleep 0.15
done
sleep 1
t0=$(cpu_ticks "$pid")
w0=$(now_ms)
sleep "$seconds"
t1=$(cpu_ticks "$pid")
w1=$(now_ms)
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
xdotool key --window "$win" F12 2>/dev/null || true
while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
awk -v t="$((t1 - t0))" -v hz="$ticks" -v ms="$((w1 - w0))" -v hwm="$hwm" -v mapped="$mapped" 'BEGIN {
    printf "window mapped %.1f ms after the exec\n", mapped
    printf "CPU in play: %.1f %% of one core\n", 100 * t / hz / (ms / 1000)
    printf "peak RSS: %.1f MB\n", hwm / 1024
}'
