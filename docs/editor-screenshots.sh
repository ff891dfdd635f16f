#!/bin/sh
# Takes the level editor's pictures of docs/screens/ in Debian's headless
# Chromium, each by the browser test that brings the page there: the editor
# with a broken rule marked (editor_test.mjs), Show me and Play of a level
# drawn from an empty grid (publish_test.mjs), on a desktop and on a phone.
#
#   docs/editor-screenshots.sh [BUILD [WEB_SITE]]   build/ and build-web/site by default
set -eu

docs=$(cd "$(dirname "$0")" && pwd)
tests="$docs/../tests/web"
build=$(cd "${1:-$docs/../build}" && pwd)
site=$(cd "${2:-$docs/../build-web/site}" && pwd)
[ -f "$site/quenzar-check.wasm" ] || { echo "editor screenshots: no browser build in $site (make web)" >&2; exit 1; }
[ -f "$tests/node_modules/playwright-core/package.json" ] || (cd "$tests" && npm ci --no-audit --no-fund)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-editor-shots.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
for test in editor_test publish_test; do
    mkdir "$scratch/$test"
    node "$tests/$test.mjs" "$site" "$build" "$scratch/$test" "$docs/screens" >/dev/null || {
        echo "editor screenshots: $test.mjs failed; its pictures are not to be trusted" >&2; exit 1; }
done
echo "editor screenshots: $(ls "$docs/screens"/editor-*.png | wc -l) pictures in $docs/screens"
