#!/bin/sh
# The source the Debian package and the reproducibility check are made from:
# what git tracks, as it stands in the checkout, and nothing else: no build,
# no scratch file that is neither tracked nor ignored.
#   tests/copy_source.sh SOURCE
set -u
source=$(cd "${1:?usage: copy_source.sh SOURCE}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-copy.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "copy_source: $*" >&2; exit 1; }
tree="$scratch/tree"
mkdir -p "$tree/src" "$tree/build" "$tree/scratch"
cd "$tree" || exit 1
git init -q . && git config user.email t@t && git config user.name t
echo 'build/' > .gitignore
echo kept > src/game.cpp
echo gone > src/removed.cpp
echo edited > src/edited.cpp
git add . && git commit -qm one
rm src/removed.cpp
echo "edited again" > src/edited.cpp
echo made > build/game.o
echo notes > scratch/notes.txt
echo new > src/new.cpp
sh "$source/tools/copy_source.sh" "$tree" "$scratch/copy" || fail "the copy failed"
got=$(cd "$scratch/copy" && find . -type f | sort | tr '\n' ' ')
[ "$got" = "./.gitignore ./src/edited.cpp ./src/game.cpp " ] || fail "copied $got"
[ "$(cat "$scratch/copy/src/edited.cpp")" = "edited again" ] || fail "a tracked file is copied as it stands"
echo "copy_source: what git tracks, as it stands, and nothing else"
