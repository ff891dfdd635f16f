# The browser build (make web): the game over the web backend and
# quenzar-headless, both compiled by emscripten from the libraries of the
# root CMakeLists.txt, with the native build's data packed into the page's.

file(GLOB PLATFORM_WEB CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_library(platform_web STATIC ${PLATFORM_WEB})
target_include_directories(platform_web PUBLIC src)

add_executable(quenzar src/app/web_main.cpp)
target_link_libraries(quenzar PRIVATE game video platform_web platform_shared)
set_target_properties(quenzar PROPERTIES SUFFIX .js)

set(EMBED_OPTIONS)
set(EMBEDDED)
foreach(f ${GAME_DATA_FILES})
  list(APPEND EMBED_OPTIONS "SHELL:--embed-file ${GAME_DATA_DIR}/${f}@/data/${f}")
  list(APPEND EMBEDDED ${GAME_DATA_DIR}/${f})
endforeach()
target_link_options(quenzar PRIVATE ${EMBED_OPTIONS} -lidbfs.js -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432)
set_property(TARGET quenzar APPEND PROPERTY LINK_DEPENDS ${EMBEDDED})

# quenzar-headless run by Node.js on the real file system: the same
# scripts, for the same frames, as the native runner, and what a frame
# costs in the browser's engine (bench/web.sh).
set_target_properties(quenzar-headless PROPERTIES SUFFIX .js)
target_link_options(quenzar-headless PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1)

# The page and its icon beside the program.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${QUENZAR_NATIVE_BUILD}/generated/icon-32.png ${CMAKE_BINARY_DIR}/icon.png
  DEPENDS web/index.html ${QUENZAR_NATIVE_BUILD}/generated/icon-32.png)
add_custom_target(page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/icon.png)
