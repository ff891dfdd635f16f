# Sourced by the tests of the desktop game against a real quenzar-server,
# after xserver.sh and start_x: the server, the settings that name it, and
# games played in the window by keys.

# Starts quenzar-server on a scratch SQLite board and a free port: $server, $url.
start_server() { # EXTRA_OPTIONS...
    "$build/quenzar-server" --listen 127.0.0.1:0 --db "sqlite:$scratch/board.db" "$@" \
        >"$scratch/server.txt" 2>"$scratch/server-err.txt" &
    server=$!
    for i in $(seq 400); do grep -q "serving on" "$scratch/server.txt" && break; sleep 0.05; done
    url=$(sed -n 's|^quenzar-server: serving on \(http://127.0.0.1:[0-9]*\)/$|\1|p' "$scratch/server.txt")
    [ -n "$url" ] || fail "the server never said it was serving: $(cat "$scratch/server-err.txt")"
}

settings() { mkdir -p "$scratch/xdg-config/quenzar"; printf 'speed = high\nserver = %s\n' "$1" > "$scratch/xdg-config/quenzar/settings"; }

fetch() { python3 -c 'import sys, urllib.request; sys.stdout.buffer.write(urllib.request.urlopen(sys.argv[1]).read())' "$1"; }
keys() { for k in "$@"; do xdotool key --window "$win" "$k"; sleep 0.2; done; }
# A game begun by the menu's KEYS (a new one by default), each life
# given up, and NAME typed at the table's entry.
play_to_name() { # NAME [KEYS...]
    name=$1
    shift
    sleep 0.5
    keys ${@:-Return Return}
    give_up_lives
    keys $(echo "$name" | sed 's/./& /g') Return
}
give_up_lives() {
    for life in 1 2 3 4 5; do
        sleep 1
        keys Escape
        sleep 2.5
        keys space
    done
    sleep 1
}
# Waits for a line of standard error matching PATTERN.
said() { # PATTERN
    said_times "$1" 1
}
# Waits for N lines of standard error matching PATTERN.
said_times() { # PATTERN N
    for i in $(seq 300); do [ "$(grep -c "$1" "$scratch/stderr.txt")" -ge "$2" ] && return 0; sleep 0.1; done
    return 1
}
