#!/bin/sh
# Takes the pictures of docs/screens/ with quenzar-headless, the real game
# driven by the scripts in docs/shots/.
#
#   docs/screenshots.sh [BUILD]      BUILD defaults to build/
#
# The menus and the lost game run on the shipped levels in a scratch folder
# with a made-up score table. Play, pause, level completed and the won screen
# run on a showcase level file: the shipped levels with 48 to 50 replaced by
# docs/levels/, compiled with the build's mklevels. Every shot comes with a
# dump of the game, and a shot taken in the wrong state stops the script.
set -eu

docs=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$docs/../build}" && pwd)
headless="$build/quenzar-headless"
mklevels="$build/tools/mklevels"
sprites="$build/generated/sprites.bin"
out="$docs/screens"

for f in "$headless" "$mklevels" "$sprites" "$build/data/data.dat"; do
    [ -e "$f" ] || { echo "screenshots: $f is missing; build first" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-shots.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A folder the game can run in: the build's data linked, but for the levels.
game_dir() {
    mkdir -p "$1"
    for f in "$build"/data/*; do
        [ "${f##*/}" = data.dat ] || ln -s "$f" "$1/"
    done
}

# Runs one script in a folder, then checks the state of every dump.
run() { # DIR SCRIPT NAME:STATE...
    dir=$1 script=$2
    shift 2
    "$headless" --dir "$dir" --script "$docs/shots/$script" || {
        echo "screenshots: $script ended with status $?" >&2; exit 1; }
    for want in "$@"; do
        name=${want%%:*} state=${want#*:}
        grep -q "\"gameState\":\"$state\"" "$dir/$name.json" || {
            echo "screenshots: $script: $name.png is not $state" >&2; exit 1; }
        [ "$name" = level-48-done ] || cp "$dir/$name.png" "$scratch/out/$name.png"
    done
}
mkdir -p "$scratch/out"

game_dir "$scratch/menus"
ln -s "$build/data/data.dat" "$scratch/menus/data.dat"
cp "$docs/../tests/replay/hiscores.dat" "$scratch/menus/hiscores.dat"
run "$scratch/menus" menus.txt \
    title:STATE_TITLE main-menu:STATE_MAIN_MENU options:STATE_OPTIONS \
    redefine-keys:STATE_REDEFINE_KEYS redefine-keys-waiting:STATE_REDEFINE_KEYS \
    life-lost:STATE_LIFE_LOST game-over:STATE_GAME_OVER enter-name:STATE_ENTER_NAME \
    hiscores:STATE_HISCORES start-menu:STATE_START_MENU

mkdir -p "$scratch/levels"
cp "$docs/../levels/"[0-9][0-9].txt "$scratch/levels/"
cp "$docs/levels/"*.txt "$scratch/levels/"
for part in showcase won; do
    game_dir "$scratch/$part"
done
"$mklevels" "$scratch/showcase/data.dat" "$sprites" "$scratch/levels"
ln -s "$scratch/showcase/data.dat" "$scratch/won/data.dat"
run "$scratch/showcase" showcase.txt \
    level-48-done:STATE_LEVEL_DONE play:STATE_PLAYING pause:STATE_PAUSED
run "$scratch/won" won.txt \
    level-completed:STATE_LEVEL_DONE game-won:STATE_GAME_WON

# The game draws in 256 colours, so a palette PNG holds every pixel and is a
# third of the size; without ImageMagick the RGB pictures are kept.
mkdir -p "$out"
for f in "$scratch/out/"*.png; do
    if command -v convert >/dev/null 2>&1; then
        convert "$f" -define png:exclude-chunks=date,time PNG8:"$out/$(basename "$f")"
    else
        cp "$f" "$out/"
    fi
done
echo "screenshots: $(ls "$scratch/out" | wc -l) pictures in $out"
