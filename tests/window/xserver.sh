# Sourced by the tests in a real window: an X server of the test's own and
# the game's window on it. Needs $scratch, $here and fail() from the test.

# Starts Xvfb at SIZE on a free display (Xvfb picks it itself, so that runs
# side by side never meet) and points the game at it: its table goes to a
# folder of the test's own, never the user's.
start_x() { # SIZE
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
    xvfb=$!
    for i in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(cat "$scratch/display")" SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$scratch/xdg" XDG_CONFIG_HOME="$scratch/xdg-config"
    # In a sanitized build, what the system's libraries leak is theirs.
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"
    for i in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
}

# Starts the game with these options and waits for its window: $game, $win.
start_game() { # OPTIONS...
    "$build/quenzar" "$@" 2>"$scratch/stderr.txt" &
    game=$!
    win=
    for i in $(seq 200); do
        win=$(xdotool search --onlyvisible --name '^Quenzar$' 2>/dev/null | head -1)
        [ -n "$win" ] && break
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
