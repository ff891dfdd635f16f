# cmake -DSITE=FOLDER -DPAGE=web -P web/site.cmake
# The page's index.html and sw.js for the files in FOLDER: each file is
# asked for by its content's hash, and the service worker's cache is named
# by the hash of the page, so a build that changes any file is a new cache.
set(VERSIONED quenzar.js quenzar.wasm quenzar-music.js quenzar-music.wasm music-worker.js table.js table-board.js
  manifest.webmanifest icon.png icon-192.png icon-512.png editor.js editor-packs.js editor.css prove.js
  quenzar-rules.js quenzar-rules.wasm prove-worker.js quenzar-check.js quenzar-check.wasm)
set(versions "")
set(files "\"./\"")
file(READ ${PAGE}/index.html page)
foreach(f ${VERSIONED})
  file(SHA256 ${SITE}/${f} hash)
  string(SUBSTRING ${hash} 0 16 hash)
  string(APPEND versions "${sep}\"${f}\": \"${hash}\"")
  set(sep ", ")
  string(APPEND files ", \"${f}?v=${hash}\"")
  string(REPLACE "{{${f}}}" "${f}?v=${hash}" page "${page}")
endforeach()
# The manifest names its icons as they are.
string(APPEND files ", \"icon-192.png\", \"icon-512.png\"")
string(REPLACE "@VERSIONS@" "{${versions}}" page "${page}")
file(WRITE ${SITE}/index.html "${page}")

string(SHA256 build "${page}")
string(SUBSTRING ${build} 0 16 build)
file(READ ${PAGE}/sw.js worker)
string(REPLACE "@BUILD@" "${build}" worker "${worker}")
string(REPLACE "@FILES@" "[${files}]" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
