# The browser build (make web): the game over the web backend and
# quenzar-headless, both compiled by emscripten from the libraries of the
# root CMakeLists.txt, with the native build's data packed into the page's.

file(GLOB PLATFORM_WEB CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_library(platform_web STATIC ${PLATFORM_WEB})
target_include_directories(platform_web PUBLIC src)

# The page's files go to site/, which holds nothing else: that folder is
# what gets served.
set(SITE ${CMAKE_BINARY_DIR}/site)
add_executable(quenzar src/app/web_main.cpp src/app/web_editor.cpp)
target_link_libraries(quenzar PRIVATE game surfaces synth platform_web platform_shared)
set_target_properties(quenzar PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${SITE})

# The levels are packed into the program; the sounds are made by the page.
target_link_options(quenzar PRIVATE "SHELL:--embed-file ${GAME_DATA_DIR}/data.dat@/data/data.dat"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/w_storage.js"
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_editorNotation,_editorCellPicture)
set_property(TARGET quenzar APPEND PROPERTY LINK_DEPENDS ${GAME_DATA_DIR}/data.dat
  ${CMAKE_SOURCE_DIR}/src/platform/web/w_storage.js)

# The level rules for the page's level editor, loaded when it opens.
add_executable(quenzar-rules src/app/web_levels_main.cpp)
target_link_libraries(quenzar-rules PRIVATE level_compiler)
set_target_properties(quenzar-rules PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${SITE})
target_link_options(quenzar-rules PRIVATE -sENVIRONMENT=web,worker -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0
  -sMODULARIZE=1 -sEXPORT_NAME=QuenzarRules --no-entry -sEXPORTED_FUNCTIONS=_editorInput,_editorCheck,_editorRead
  -sEXPORTED_RUNTIME_METHODS=HEAPU8)

# The music, made in a worker of the page while the title shows.
add_executable(quenzar-music src/app/web_music_main.cpp)
target_link_libraries(quenzar-music PRIVATE synth platform_web)
set_target_properties(quenzar-music PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${SITE})
target_link_options(quenzar-music PRIVATE -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0)

# The pack maker's check in a worker of the page: the player bot over the
# runner's game, on the level file it was built with.
add_executable(quenzar-check tools/levels/check_web_main.cpp)
target_link_libraries(quenzar-check PRIVATE solver synth)
set_target_properties(quenzar-check PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${SITE})
set(CHECK_LIBRARY ${CMAKE_SOURCE_DIR}/tools/levels/check_web_library.js)
target_link_options(quenzar-check PRIVATE "SHELL:--embed-file ${GAME_DATA_DIR}/data.dat@/data/data.dat"
  "SHELL:--js-library ${CHECK_LIBRARY}" -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXPORTED_FUNCTIONS=_proveOpen,_proveFaults,_proveLevel,_proveWinnable,_proveFrames,_proveFramesStepped,_proveStatesTried,_proveSeconds,_proveScript,_showStart,_showFrame,_showFramePeriod,_showField,_provePlayFile,_provePlayFileBytes,_provePlayCount,_provePlayLevels
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString)
set_property(TARGET quenzar-check APPEND PROPERTY LINK_DEPENDS ${GAME_DATA_DIR}/data.dat ${CHECK_LIBRARY})

# quenzar-headless run by Node.js on the real file system: the same
# scripts, for the same frames, as the native runner, and what a frame
# costs in the browser's engine (bench/web.sh).
set_target_properties(quenzar-headless PROPERTIES SUFFIX .js)
target_link_options(quenzar-headless PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1)

# The page, its worker, manifest, service worker and icons beside the
# programs; index.html and sw.js name every file by its content's hash.
set(GEN ${QUENZAR_NATIVE_BUILD}/generated)
set(PAGE ${CMAKE_SOURCE_DIR}/web)
# The level editor's files, and the bot's: its module and its worker.
set(EDITOR_FILES ${PAGE}/editor.js ${PAGE}/editor-packs.js ${PAGE}/editor.css ${PAGE}/prove.js
  ${PAGE}/prove-worker.js)
add_custom_command(OUTPUT ${SITE}/index.html ${SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -E copy ${PAGE}/music-worker.js ${PAGE}/table.js ${PAGE}/table-board.js ${PAGE}/manifest.webmanifest ${EDITOR_FILES} ${SITE}/
  COMMAND ${CMAKE_COMMAND} -E copy ${GEN}/icon-32.png ${SITE}/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${GEN}/icon-192.png ${GEN}/icon-512.png ${SITE}/
  COMMAND ${CMAKE_COMMAND} -DSITE=${SITE} -DPAGE=${PAGE} -P ${PAGE}/site.cmake
  DEPENDS quenzar quenzar-music quenzar-rules quenzar-check ${PAGE}/index.html ${PAGE}/sw.js ${PAGE}/music-worker.js ${PAGE}/table.js ${PAGE}/table-board.js ${EDITOR_FILES}
          ${PAGE}/manifest.webmanifest ${PAGE}/site.cmake ${GEN}/icon-32.png ${GEN}/icon-192.png ${GEN}/icon-512.png)
add_custom_target(page ALL DEPENDS ${SITE}/index.html ${SITE}/sw.js)
