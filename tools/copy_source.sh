#!/bin/sh
# Copies the game's source, and nothing a build made, into a new folder:
# what git tracks, as it stands, where the tree is git's (a scratch file
# neither tracked nor ignored stays out), else everything but the build
# folders.
#   tools/copy_source.sh SOURCE DEST
set -eu
source=$(cd "$1" && pwd)
mkdir -p "$2"
if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
    (cd "$source" && git ls-files -z --cached --deduplicate |
        xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -C "$2" -xf -
else
    tar -C "$source" --exclude='./build*' --exclude=./.git --exclude=node_modules -cf - . | tar -C "$2" -xf -
fi
