#!/bin/sh
# The game's command line, answered as GNU tools answer: what it cannot take
# ends the program with status 2, one line saying why and one pointing to
# --help on standard error, before any window; --help and --version answer on
# standard output with status 0.
#   tests/command_line.sh BUILD
set -u
build="${1:?usage: command_line.sh BUILD}"
game="$build/quenzar"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
out=$(mktemp)
err=$(mktemp)
play=$(mktemp -d)
trap 'rm -f "$out" "$err"; rm -rf "$play"' EXIT
failed=0
try="Try 'quenzar --help'."
# status | the first line said | the arguments, split as the shell splits them
while IFS='|' read -r want line args; do
    line=$(echo "$line" | sed "s/@VERSION@/$version/")
    eval "set -- $args"
    "$game" "$@" >"$out" 2>"$err" </dev/null
    status=$?
    if [ "$want" -eq 2 ]; then
        ok=$([ "$(head -1 "$err")" = "$line" ] && [ "$(sed -n 2p "$err")" = "$try" ] &&
             [ "$(wc -l <"$err")" -eq 2 ] && [ ! -s "$out" ] && echo y)
    else
        ok=$([ "$(head -1 "$out")" = "$line" ] && [ ! -s "$err" ] && echo y)
    fi
    if [ "$status" -ne "$want" ] || [ "$ok" != y ]; then
        echo "command_line: quenzar $args: wanted status $want and \"$line\", got $status: $(cat "$out" "$err")" >&2
        failed=1
    fi
done <<'CASES'
2|quenzar: unknown option '--bogus'|--bogus
2|quenzar: unknown option '--bogus=3'|--bogus=3
2|quenzar: unknown option '-x'|-x
2|quenzar: unknown option '-x'|--windowed -xh
2|quenzar: option '--help' takes no value|--help=all
2|quenzar: unexpected argument 'extra'|--windowed extra
2|quenzar: unexpected argument '-V'|-- -V
2|quenzar: option '--scale' needs a value|--scale
2|quenzar: option '--playback' needs a value|--windowed --playback
2|quenzar: option '--windowed' takes no value|--windowed=yes
2|quenzar: option '--s' is ambiguous|--s 2
2|quenzar: invalid value 'abc' for '--scale' (a whole number from 1 to 64)|--scale=abc
2|quenzar: invalid value 'abc' for '--scale' (a whole number from 1 to 64)|--scale abc
2|quenzar: invalid value '0' for '--scale' (a whole number from 1 to 64)|--scale 0
2|quenzar: invalid value '2x' for '--scale' (a whole number from 1 to 64)|--scale=2x
2|quenzar: invalid value '' for '--scale' (a whole number from 1 to 64)|--scale=
2|quenzar: invalid value '99999999999999999999' for '--scale' (a whole number from 1 to 64)|--scale=99999999999999999999
2|quenzar: invalid value 'cpu' for '--renderer' (software or gpu)|--renderer=cpu
0|Usage: quenzar [OPTION]...|-h
0|Usage: quenzar [OPTION]...|--help
0|quenzar @VERSION@|-V
0|quenzar @VERSION@|--scale=2 --version
0|quenzar @VERSION@|--scale 2 --renderer=gpu --win -V
CASES
# --help: the player's options and the keys first, those for testing and
# measuring after a heading of their own.
help=$("$game" --help)
at() { echo "$help" | grep -n -e "$1" | head -1 | cut -d: -f1; }
heading=$(at '^Options for testing and measuring:$')
for player in '--windowed' '--scale=N' '--dir=DIR' '--levels=FILE' '^Keys: '; do
    n=$(at "$player")
    [ -n "$n" ] && [ -n "$heading" ] && [ "$n" -lt "$heading" ] ||
        { echo "command_line: --help: '$player' is not among the player's options" >&2; failed=1; }
done
for tester in '--renderer=' '--timing=FILE' '--spin' '--record=FILE' '--playback=FILE'; do
    n=$(at "$tester")
    [ -n "$n" ] && [ -n "$heading" ] && [ "$n" -gt "$heading" ] ||
        { echo "command_line: --help: '$tester' is not under the options for testing" >&2; failed=1; }
done
# A recording that cannot be played: status 2 and one line, before any
# window, and at once.
check_line() { # WANT_FIRST_LINE ARGS...
    line=$1
    shift
    timeout 10 "$game" "$@" 2>"$err" </dev/null >/dev/null
    status=$?
    if [ "$status" -ne 2 ] || [ "$(cat "$err")" != "$line" ]; then
        echo "command_line: quenzar $*: status $status, said: $(cat "$err")" >&2
        failed=1
    fi
}
header='(its first line is not "# quenzar recording 1")'
printf '' > "$play/empty.txt"
printf '# quenzar recording 2\npass\n' > "$play/later.txt"
printf '# quenzar recording 10\npass\n' > "$play/ten.txt"
printf 'pass\n# quenzar recording 1\n' > "$play/late.txt"
printf '# quenzar recording 1\nhold 37\nframe\nframes 3\n' > "$play/script.txt"
printf '# quenzar recording 1\nkey 4294967419\npass\n' > "$play/big.txt"
check_line "quenzar: cannot play back $play/missing.txt: No such file or directory" --playback "$play/missing.txt"
check_line "quenzar: cannot play back $play: Is a directory" --playback "$play"
# Nothing but a regular file is read: a pipe would wait for a writer, a
# device never end.
mkfifo "$play/fifo"
for f in "$play/fifo" /dev/zero; do
    check_line "quenzar: cannot play back $f: not a regular file" --playback "$f"
done
for f in empty later ten late; do
    check_line "quenzar: cannot play back $play/$f.txt: not a recording this game plays $header" --playback "$play/$f.txt"
done
check_line "quenzar: cannot play back $play/script.txt: line 4: not in a recording: frames 3" --windowed --playback "$play/script.txt"
check_line "quenzar: cannot play back $play/big.txt: line 2: not in a recording: key 4294967419" --playback "$play/big.txt"
# A recording made on a pack is not played on the game's own levels.
printf '# quenzar recording 1\n# levels 0123456789abcdef\npass\n' > "$play/packed.txt"
check_line "quenzar: cannot play back $play/packed.txt: it was recorded on the pack of levels 0123456789abcdef, not on the game's own levels" --playback "$play/packed.txt"
# A pack of levels that breaks a rule: status 2 and a line a fault, before any window.
printf 'code: NOEXIT\ntext: no way out\ngrid:\nP..............\n' > "$play/pack.txt"
for row in 1 2 3 4 5 6 7 8 9; do printf '...............\n' >> "$play/pack.txt"; done
printf '..............M\n' >> "$play/pack.txt"
check_line "$play/pack.txt:4:1: level 1 has no exit" --levels "$play/pack.txt"
check_line "$play/none.txt: cannot be read: No such file or directory" --levels="$play/none.txt"
# A --dir without the game's data is a failed start: status 1, one line,
# before any window, and no folder made.
mkdir "$play/empty"
for d in "$play/empty" "$play/mistyped"; do
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 10 "$game" --dir "$d" 2>"$err" </dev/null >/dev/null
    status=$?
    if [ "$status" -ne 1 ] || [ "$(cat "$err")" != "quenzar: no game data in $d: data.dat is missing" ] ||
       [ -n "$(ls -A "$play/empty")" ] || [ -e "$play/mistyped" ]; then
        echo "command_line: quenzar --dir $d: status $status, said: $(cat "$err")" >&2
        failed=1
    fi
done
# A HOME that is no path from the root is no home, and is said as it is.
(cd "$play" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=relative SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 1 "$(cd "$(dirname "$game")" && pwd)/quenzar") 2>"$err" </dev/null >/dev/null
said="quenzar: no home folder (HOME is 'relative', not a path from the root): the table of scores and the settings are not kept"
if [ "$(cat "$err")" != "$said" ]; then
    echo "command_line: quenzar with HOME=relative said: $(cat "$err")" >&2
    failed=1
fi
# Started from another folder, as make run starts it, the game finds its data
# in data/ beside it and plays on (here under SDL's dummy drivers, stopped
# after a second), a good pack of levels too.
whole=$(cd "$(dirname "$game")" && pwd)/quenzar
for args in "" "--levels $play/good.txt"; do
    [ -n "$args" ] && cat "$(dirname "$0")/../levels/examples/pack.txt" > "$play/good.txt"
    # shellcheck disable=SC2086
    (cd "$play" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$play/user" \
        XDG_CONFIG_HOME="$play/user" timeout 1 "$whole" $args) 2>"$err" </dev/null >/dev/null
    status=$?
    if [ "$status" -ne 124 ] || [ -s "$err" ]; then
        echo "command_line: quenzar $args from another folder: status $status, said: $(cat "$err")" >&2
        failed=1
    fi
done
exit $failed
