#!/bin/sh
# The recorded games of tests/replay/ through quenzar-headless compiled to
# WebAssembly (make web), run by Node.js: another compiler, another machine
# and the portable blits, and still the same frames, sounds and dumps.
# Skipped where emscripten or Node.js is missing.
#   tests/web/replay_wasm.sh SOURCE BUILD
set -u
src=$(cd "${1:?usage: replay_wasm.sh SOURCE BUILD}" && pwd)
build=$(cd "${2:?usage: replay_wasm.sh SOURCE BUILD}" && pwd)
command -v emcc >/dev/null 2>&1 || { echo "wasm replay: no emscripten, skipped"; exit 77; }
command -v node >/dev/null 2>&1 || { echo "wasm replay: no Node.js, skipped"; exit 77; }
runner="$src/build-web/quenzar-headless.js"
[ -f "$runner" ] || { echo "wasm replay: no $runner (make web)" >&2; exit 1; }
QUENZAR_HEADLESS="node $runner" exec sh "$src/tests/replay/replay.sh" "$build"
