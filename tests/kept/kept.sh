#!/bin/sh
# The settings kept between runs, as processes see them: a game killed
# after a change keeps it; quenzar-headless opens no settings unless told
# where; the game reads its settings, and with --fresh reads and writes
# nothing of the player's.
#   tests/kept/kept.sh BUILD
set -u
build=$(cd "${1:?usage: kept.sh BUILD}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-kept.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "kept: $*" >&2; exit 1; }
dir="$scratch/game"
mkdir -p "$dir"
ln -s "$build"/data/* "$dir/"
# Title, the main menu's Options, its Speed once: Medium.
toMedium='frames 2\nkey 32\nframes 1\nkey 40\nkey 40\nkey 40\nframes 1\nkey 32\nframes 1\nkey 40\nkey 40\nkey 32\nframes 3\ndump ready\n'

# Killed with SIGKILL after the change: the change was kept.
mkfifo "$dir/ready" "$dir/script"
"$build/quenzar-headless" --dir "$dir" --settings "$scratch/settings" --script "$dir/script" > /dev/null 2>&1 &
game=$!
exec 3> "$dir/script"
printf "$toMedium" >&3
cat "$dir/ready" > /dev/null
kill -KILL "$game"
wait "$game" 2>/dev/null
exec 3>&-
grep -qx 'speed = medium' "$scratch/settings" || fail "the change made before the kill was not kept: $(cat "$scratch/settings" 2>&1)"
echo "kept: a game killed after a change kept it"

command -v strace > /dev/null 2>&1 || { echo "kept: no strace, the rest skipped"; exit 77; }
home="$scratch/home"
mkdir -p "$home/config/quenzar" "$home/data/quenzar"
printf 'speed = high\n' > "$home/config/quenzar/settings"
cp "$home/config/quenzar/settings" "$scratch/before"
player() { # OUT COMMAND...
    out=$1
    shift
    # The leak checker of a sanitized build cannot run under a tracer.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        strace -f -qq -e trace=open,openat,creat,mkdir,rename -o "$out" "$@" > /dev/null 2>&1
}

# quenzar-headless: nothing of the player's folders, nothing named settings.
rm -f "$dir/ready" "$dir/script"
printf "$toMedium" | sed '$d' > "$scratch/medium.txt"
player "$scratch/headless.trace" "$build/quenzar-headless" --dir "$dir" --script "$scratch/medium.txt" \
    || fail "quenzar-headless failed"
grep -E "$home|settings|progress" "$scratch/headless.trace" && fail "quenzar-headless opened the player's files"
player "$scratch/told.trace" "$build/quenzar-headless" --dir "$dir" --script "$scratch/medium.txt" --settings "$scratch/told"
grep -q "\"$scratch/told\"" "$scratch/told.trace" || fail "the trace does not show the file opened with --settings"
echo "kept: quenzar-headless opens no settings, unless given --settings"

# The game: its settings read at start; with --fresh not even opened, and
# nothing written anywhere in the player's folders.
[ -x "$build/quenzar" ] || { echo "kept: no quenzar built, the rest skipped"; exit 0; }
player "$scratch/game.trace" timeout -s TERM 2 "$build/quenzar"
grep -q "\"$home/config/quenzar/settings\"" "$scratch/game.trace" || fail "the game did not read its settings"
touch "$scratch/mark"
sleep 1
player "$scratch/fresh.trace" timeout -s TERM 2 "$build/quenzar" --fresh
grep -E "\"$home/(config|data)" "$scratch/fresh.trace" | grep -v hiscores.dat \
    && fail "--fresh opened the player's settings or progress"
[ -z "$(find "$home" -newer "$scratch/mark")" ] || fail "--fresh wrote: $(find "$home" -newer "$scratch/mark")"
cmp -s "$home/config/quenzar/settings" "$scratch/before" || fail "--fresh changed the settings"
echo "kept: the game reads its settings; --fresh opens and writes none"
