# The browser build (make web): the game over the web backend, compiled by
# emscripten. The data, the atlas and the icons are made by the native
# build's tools, in QUENZAR_NATIVE_BUILD, and packed into the build here.
if(NOT QUENZAR_NATIVE_BUILD OR NOT EXISTS ${QUENZAR_NATIVE_BUILD}/generated/resources.cpp)
  message(FATAL_ERROR "The browser build takes its data from a native build: "
    "-DQUENZAR_NATIVE_BUILD=FOLDER (make web sets it)")
endif()
set(NATIVE ${QUENZAR_NATIVE_BUILD})

# The blits' sixteen-pixel path, in WebAssembly's SIMD (every browser of
# today has it).
add_compile_options(-msimd128)

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/app/*.cpp src/display/*.cpp src/sound/*.cpp src/world/*.cpp src/ui/*.cpp)
list(REMOVE_ITEM GAME_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
file(GLOB VIDEO_SOURCES CONFIGURE_DEPENDS src/platform/video/*.cpp)
file(GLOB PLATFORM_SHARED CONFIGURE_DEPENDS src/platform/*.cpp)
file(GLOB PLATFORM_WEB CONFIGURE_DEPENDS src/platform/web/*.cpp)

add_executable(quenzar web/web_main.cpp tools/headless/dump.cpp
  ${GAME_SOURCES} ${VIDEO_SOURCES} ${NATIVE}/generated/resources.cpp ${PLATFORM_SHARED} ${PLATFORM_WEB})
target_include_directories(quenzar PRIVATE src tools/headless)
set_target_properties(quenzar PROPERTIES SUFFIX .js)

set(WAVS tada blast kill win music pickup mdeat)
set(PACKED data.dat)
foreach(w ${WAVS})
  list(APPEND PACKED ${w}.wav)
endforeach()
set(EMBED_OPTIONS)
set(EMBEDDED)
foreach(f ${PACKED})
  list(APPEND EMBED_OPTIONS "SHELL:--embed-file ${NATIVE}/${f}@/data/${f}")
  list(APPEND EMBEDDED ${NATIVE}/${f})
endforeach()
target_link_options(quenzar PRIVATE ${EMBED_OPTIONS} -lidbfs.js -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432)
set_property(TARGET quenzar APPEND PROPERTY LINK_DEPENDS ${EMBEDDED})

# quenzar-headless compiled to WebAssembly, run by Node.js on the real file
# system: the same scripts, for the same frames, as the native runner, and
# what a frame costs in the browser's engine (bench/web.sh).
file(GLOB RUNNER_SOURCES CONFIGURE_DEPENDS tools/headless/*.cpp)
file(GLOB PLATFORM_HEADLESS CONFIGURE_DEPENDS src/platform/headless/*.cpp)
add_executable(quenzar-headless ${RUNNER_SOURCES}
  ${GAME_SOURCES} ${VIDEO_SOURCES} ${NATIVE}/generated/resources.cpp ${PLATFORM_SHARED} ${PLATFORM_HEADLESS})
target_include_directories(quenzar-headless PRIVATE src tools/headless)
target_compile_definitions(quenzar-headless PRIVATE QUENZAR_NO_PNG)
set_target_properties(quenzar-headless PROPERTIES SUFFIX .js)
target_link_options(quenzar-headless PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1)

# The page and its icon beside the program.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${NATIVE}/generated/icon-32.png ${CMAKE_BINARY_DIR}/icon.png
  DEPENDS web/index.html ${NATIVE}/generated/icon-32.png)
add_custom_target(page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/icon.png)
