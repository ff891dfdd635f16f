#!/bin/sh
# The game's command line: what it cannot take ends the program with status 2,
# one line saying why and the usage on standard error, before any window.
#   tests/command_line.sh BUILD
set -u
game="${1:?usage: command_line.sh BUILD}/quenzar"
err=$(mktemp)
trap 'rm -f "$err"' EXIT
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
