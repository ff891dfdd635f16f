#!/bin/sh
# The game's command line: what it cannot take ends the program with status 2,
# one line saying why and the usage on standard error, before any window.
#   tests/command_line.sh BUILD
set -u
game="${1:?usage: command_line.sh BUILD}/quenzar"
err=$(mktemp)
play=$(mktemp -d)
trap 'rm -f "$err"; rm -rf "$play"' EXIT
failed=0
check() { # WANT_STATUS WANT_FIRST_LINE ARGS...
    want=$1 line=$2
    shift 2
    "$game" "$@" 2>"$err" </dev/null >/dev/null
    status=$?
    first=$(head -1 "$err")
    if [ "$status" -ne "$want" ] || [ "$first" != "$line" ] || ! grep -q '^usage: quenzar' "$err"; then
        echo "command_line: quenzar $*: status $status, said: $(cat "$err")" >&2
        failed=1
    fi
}
check 2 "quenzar: unknown option --bogus" --bogus
check 2 "quenzar: unknown option extra" --windowed extra
check 2 "quenzar: --scale takes a whole number from 1 to 64, not abc" --scale abc
check 2 "quenzar: --scale takes a whole number from 1 to 64, not 0" --scale 0
check 2 "quenzar: --scale takes a whole number from 1 to 64, not 2x" --scale 2x
check 2 "quenzar: --scale needs a number" --scale
check 2 "quenzar: --playback needs a file" --playback
# A recording that cannot be played: status 2 and one line, before any window.
check_line() { # WANT_FIRST_LINE ARGS...
    line=$1
    shift
    "$game" "$@" 2>"$err" </dev/null >/dev/null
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
for f in empty later ten late; do
    check_line "quenzar: cannot play back $play/$f.txt: not a recording this game plays $header" --playback "$play/$f.txt"
done
check_line "quenzar: cannot play back $play/script.txt: line 4: not in a recording: frames 3" --windowed --playback "$play/script.txt"
check_line "quenzar: cannot play back $play/big.txt: line 2: not in a recording: key 4294967419" --playback "$play/big.txt"
# What the program answers and then ends with 0: on standard output.
out=$("$game" --help 2>"$err")
status=$?
if [ "$status" -ne 0 ] || ! echo "$out" | grep -q '^usage: quenzar' || ! echo "$out" | grep -q -- '--windowed' || [ -s "$err" ]; then
    echo "command_line: quenzar --help: status $status, said: $out" >&2
    failed=1
fi
out=$("$game" --windowed --version 2>"$err")
status=$?
if [ "$status" -ne 0 ] || ! echo "$out" | grep -q '^quenzar [0-9][0-9.]*$' || [ -s "$err" ]; then
    echo "command_line: quenzar --version: status $status, said: $out" >&2
    failed=1
fi
exit $failed
