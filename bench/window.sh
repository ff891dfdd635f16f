#!/bin/sh
# The game in a real window under Xvfb: how soon the window is mapped, the
# CPU and peak memory of a level in play at the High speed, and how close to
# its due time each frame is shown; then the same with --spin, the loop that
# never sleeps, as the baseline measured in the same run.
#
#   bench/window.sh [BUILD] [SECONDS] [GAME OPTIONS...]
#       BUILD defaults to build/, 20 s of play, --windowed --scale 1
#   QUENZAR_WM=openbox bench/window.sh build 20 --renderer software
#       full screen at 1920 x 1080 under a window manager
#
# Needs Xvfb, xdotool and the X11 headers (apt-get install xvfb xdotool
# libx11-dev). Sound runs through SDL's dummy driver, so the mixer works as
# it would with a device.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${2:-20}
shift $(( $# > 2 ? 2 : $# ))
[ $# -gt 0 ] || set -- --windowed --scale 1
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

if [ -z "${QUENZAR_IN_XVFB:-}" ]; then
    QUENZAR_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$seconds" "$@"
fi

if [ -n "${QUENZAR_WM:-}" ]; then
    "$QUENZAR_WM" >/dev/null 2>&1 &
    sleep 1
fi
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_ms() { date +%s%3N; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The moment of the map, from X itself: a tool that starts the game and
# waits for the first window to be mapped.
cc -O2 -o "$scratch/mapped" "$here/mapped.c" -lX11
cd "$build"

measure() { # LABEL GAME OPTIONS...
    label=$1
    shift
    : > "$scratch/timing.txt"  # a build without --timing leaves it empty
    "$scratch/mapped" ./quenzar "$@" --timing "$scratch/timing.txt" > "$scratch/mapped.txt" 2>/dev/null
    mapped=$(head -1 "$scratch/mapped.txt")
    pid=$(sed -n 's/^pid //p' "$scratch/mapped.txt")
    win=$(xdotool search --onlyvisible --name '^Quenzar$' | head -1)
    sleep 0.5
    # Title, then Options: speed High, back, Play.
    for k in space Down Down Down Return Down Down Return Return Down Return Up Up Up Return; do
        xdotool key --window "$win" "$k"
        sleep 0.15
    done
    sleep 1
    played=$(wc -l < "$scratch/timing.txt")
    t0=$(cpu_ticks "$pid")
    w0=$(now_ms)
    sleep "$seconds"
    t1=$(cpu_ticks "$pid")
    w1=$(now_ms)
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    xdotool key --window "$win" F12 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    # The frames of play only: from the first after the settling second.
    tail -n +"$((played + 1))" "$scratch/timing.txt" | sort -n -k2 > "$scratch/late.txt"
    awk -v label="$label" -v t="$((t1 - t0))" -v hz="$ticks" -v ms="$((w1 - w0))" -v hwm="$hwm" \
        -v mapped="$mapped" -v file="$scratch/late.txt" 'BEGIN {
        n = 0
        while ((getline line < file) > 0) { split(line, f, " "); late[++n] = f[2] / 1000; if (f[2] >= 40000) dropped++ }
        printf "%s:\n", label
        printf "  window mapped %.1f ms after the exec\n", mapped
        printf "  CPU in play %.1f %% of one core, peak RSS %.1f MB\n", 100 * t / hz / (ms / 1000), hwm / 1024
        if (n > 0)
            printf "  %d frames of play shown after their due time by: median %.2f ms, 99th percentile %.2f ms;" \
                   " %d a whole period or more late\n", n, late[int((n + 1) / 2)], late[int(n * 0.99 + 0.5)], dropped
    }'
}

measure "the game ($*)" "$@"
measure "the spinning loop (--spin $*)" --spin "$@"
