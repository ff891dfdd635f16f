#!/bin/sh
# Removes what a make install listed in its manifest, under DESTDIR, and the
# game's own folders once empty; says what it removed and what was not
# there. Status 1 when none of it was there (a second run, another DESTDIR).
#   tools/uninstall.sh MANIFEST [DESTDIR]
set -u
manifest=${1:?usage: uninstall.sh MANIFEST [DESTDIR]}
dest=${2:-}
[ -f "$manifest" ] || { echo "uninstall: nothing installed: no $manifest"; exit 1; }
removed=0
missing=0
while IFS= read -r f || [ -n "$f" ]; do
    [ -n "$f" ] || continue
    if [ -e "$dest$f" ] || [ -L "$dest$f" ]; then
        rm -f "$dest$f" || exit 1
        echo "removed $dest$f"
        removed=$((removed + 1))
    else
        echo "not there: $dest$f"
        missing=$((missing + 1))
    fi
    case $f in */quenzar/* | */quenzar-server/*) rmdir "$dest${f%/*}" 2>/dev/null || true ;; esac
done < "$manifest"
echo "uninstall: $removed removed, $missing not there"
[ "$removed" -gt 0 ] || [ "$missing" -eq 0 ]
