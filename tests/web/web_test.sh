#!/bin/sh
# The browser build in Debian's headless Chromium (TEST beside this file,
# web_test.mjs unless named), against quenzar-headless of BUILD. Skipped
# where emscripten (which makes the build), Chromium or Node.js is missing.
#   tests/web/web_test.sh SOURCE BUILD [TEST]
set -u
src=$(cd "${1:?usage: web_test.sh SOURCE BUILD}" && pwd)
build=$(cd "${2:?usage: web_test.sh SOURCE BUILD}" && pwd)
here="$src/tests/web"
skip() { echo "web test: $*, skipped"; exit 77; }
command -v emcc >/dev/null 2>&1 || skip "no emscripten (the browser build is made where it is)"
command -v node >/dev/null 2>&1 || skip "no Node.js"
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 || [ -n "${CHROMIUM:-}" ] \
    || skip "no chromium on the PATH"
[ -f "$src/build-web/site/quenzar.wasm" ] || { echo "web test: no browser build in $src/build-web/site (make web)" >&2; exit 1; }
if [ ! -f "$here/node_modules/playwright-core/package.json" ] || [ ! -f "$here/node_modules/axe-core/package.json" ]; then
    (cd "$here" && npm ci --no-audit --no-fund) || { echo "web test: playwright-core could not be installed" >&2; exit 1; }
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenzar-web.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
node "$here/${3:-web_test.mjs}" "$src/build-web/site" "$build" "$scratch"
