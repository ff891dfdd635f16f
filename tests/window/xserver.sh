# Sourced by the tests in a real window: an X server of the test's own and
# the game's window on it. Needs $build and $here from the test.

# Skips the test (status 77) unless every tool is there, then makes its
# scratch folder, fail() and the clean-up that stops what it started
# (QUENZAR_KEEP=1 keeps the folder).
begin_window_test() { # LABEL TOOL...
    label=$1
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$label: no $tool, skipped"; exit 77; }
    done
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-window.XXXXXX")
    xvfb= wm= game=
    trap end_window_test EXIT
}

end_window_test() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    if [ -n "${QUENZAR_KEEP:-}" ]; then echo "$label: kept $scratch"; else rm -rf "$scratch"; fi
}

fail() { echo "$label: $*" >&2; exit 1; }

# Starts Xvfb at SIZE on a free display (Xvfb picks it itself, so that runs
# side by side never meet) and points the game at it: its table goes to a
# folder of the test's own, never the user's. Without -noreset the server
# resets whenever its last client leaves, as each short xdotool call does,
# and a game that connects meanwhile finds no screen.
start_x() { # SIZE
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$scratch/display" >/dev/null 2>&1 &
    xvfb=$!
    # A loaded machine can take seconds to bring a server up.
    for i in $(seq 400); do [ -s "$scratch/display" ] && break; sleep 0.05; done
    [ -s "$scratch/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$scratch/display")" SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$scratch/xdg" XDG_CONFIG_HOME="$scratch/xdg-config"
    # In a sanitized build, what the system's libraries leak is theirs.
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"
    for i in $(seq 400); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
    xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the X server on $DISPLAY does not answer"
}

# Starts the game with these options and waits for its window: $game, $win.
start_game() { # OPTIONS...
    "$build/quenzar" "$@" 2>"$scratch/stderr.txt" &
    game=$!
    win=
    for i in $(seq 200); do
        win=$(xdotool search --onlyvisible --name '^Quenzar$' 2>/dev/null | head -1)
        [ -n "$win" ] && break
        kill -0 "$game" 2>/dev/null || break
        sleep 0.05
    done
    [ -n "$win" ] || fail "no window: $(cat "$scratch/stderr.txt")"
}

# F12, and the exit status it must bring.
quit_game() {
    xdotool key --window "$win" F12 2>/dev/null
    wait "$game"
    status=$?
    game=
    [ "$status" -eq 0 ] || fail "quenzar ended with status $status after F12"
}
