# The browser build, configured by scripts/web with emcmake: the game as
# WebAssembly drawing with WebGL 2, SDL2 and SDL2_mixer built for the browser
# from Debian's sources (TINTWAR_WEB_SDL: their install prefix), and the same
# game for Node.js without a window (tintwar_node), whose headless traces are
# compared with the desktop build's.

set(TINTWAR_WEB_SDL "" CACHE PATH "Install prefix of SDL2 and SDL2_mixer built with emscripten")
if(NOT TINTWAR_WEB_SDL)
  message(FATAL_ERROR "TINTWAR_WEB_SDL is not set: build the browser version with scripts/web")
endif()
find_package(SDL2 REQUIRED CONFIG PATHS "${TINTWAR_WEB_SDL}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(SDL2_MIXER_LIBRARY SDL2_mixer PATHS "${TINTWAR_WEB_SDL}/lib" NO_DEFAULT_PATH
             NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# stb is headers only: Debian's copy serves the browser build as it is.
find_path(STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include PATH_SUFFIXES stb
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(TINTWAR_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
    "The typeface packed with the browser build's data")

# The library lacks the floating-point charconv functions; every file gets
# the portable ones first. Clang 14 calls the experimental coroutine header
# (all this library has) deprecated, and sees a private field that GCC does
# not flag; neither is a fault of the game.
set(TINTWAR_WEB_COMPAT -include "${CMAKE_SOURCE_DIR}/src/web/StdCharConv.h"
    -Wno-deprecated-experimental-coroutine -Wno-unused-private-field)
target_compile_options(tintwar_core PRIVATE ${TINTWAR_WEB_COMPAT})

# emcc's JavaScript steps run on Node.js and need Debian's node modules
# (acorn), which a Node.js of another packaging does not look for.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/web/*.cpp)
add_library(tintwar_sdl STATIC ${SDL_SOURCES} ${WEB_SOURCES})
target_include_directories(tintwar_sdl PRIVATE ${STB_INCLUDE_DIR})
target_compile_options(tintwar_sdl PRIVATE ${TINTWAR_WARNINGS} ${TINTWAR_WEB_COMPAT})
target_link_libraries(tintwar_sdl PUBLIC tintwar_core SDL2::SDL2-static ${SDL2_MIXER_LIBRARY})

target_compile_options(tintwar PRIVATE ${TINTWAR_WEB_COMPAT})
target_link_libraries(tintwar PRIVATE tintwar_sdl)
target_compile_definitions(tintwar PRIVATE TINTWAR_WINDOW=1)
# The page (web/) loads tintwar.js, which fetches tintwar.wasm; the data
# package (tintwar.data and its loader tintwar-data.js) is made apart, so an
# edited level needs no new link.
target_link_options(tintwar PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=_main,_tintwar_probe,_tintwar_army"
  "-sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString,addRunDependency,removeRunDependency"
  # SDL's web audio resumes the browser's audio on the first touch or key.
  # (In a file: the dollar signs would not survive the build tool's quoting.)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.json")
file(WRITE "${CMAKE_BINARY_DIR}/library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(tintwar PRIVATE "--pre-js=${CMAKE_SOURCE_DIR}/web/store.js")
set_target_properties(tintwar PROPERTIES SUFFIX ".js" CXX_LINKER_LAUNCHER "${CMAKE_CXX_LINKER_LAUNCHER}"
                      LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/store.js")

# Packed again whenever a file of data/ changes or comes (a new level).
file(GLOB_RECURSE TINTWAR_WEB_DATA_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*")
add_custom_command(OUTPUT tintwar.data tintwar-data.js
  COMMAND python3 /usr/share/emscripten/tools/file_packager.py tintwar.data
          --preload "${CMAKE_BINARY_DIR}/data@/data"
          "${TINTWAR_FONT_FILE}@${TINTWAR_FONT_FILE}"
          --js-output=tintwar-data.js --no-node
  DEPENDS tintwar_data ${TINTWAR_WEB_DATA_FILES} ${TINTWAR_FONT_FILE}
  COMMENT "Packing the data for the browser")
add_custom_target(tintwar_web_data ALL DEPENDS tintwar.data tintwar-data.js)
add_dependencies(tintwar_web_data tintwar_data)

# The same game for Node.js: headless only, the real file system.
add_executable(tintwar_node src/main.cpp)
target_compile_options(tintwar_node PRIVATE ${TINTWAR_WARNINGS} ${TINTWAR_WEB_COMPAT})
target_link_libraries(tintwar_node PRIVATE tintwar_core)
target_link_options(tintwar_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1)
set_target_properties(tintwar_node PROPERTIES SUFFIX ".js")
add_dependencies(tintwar_node tintwar_data)

# The home-screen icons, drawn by the icon maker run under Node.js.
add_executable(tintwar_icons src/tools/MakeIcons.cpp)
target_include_directories(tintwar_icons PRIVATE ${STB_INCLUDE_DIR})
target_compile_options(tintwar_icons PRIVATE ${TINTWAR_WARNINGS} ${TINTWAR_WEB_COMPAT})
target_link_libraries(tintwar_icons PRIVATE tintwar_core)
target_link_options(tintwar_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1)
set_target_properties(tintwar_icons PROPERTIES SUFFIX ".js")
add_custom_command(OUTPUT icon-192.png icon-512.png
  COMMAND node --no-experimental-fetch tintwar_icons.js . 192 512
  DEPENDS tintwar_icons
  COMMENT "Drawing the home-screen icons")

# The site: page, game, data and icons in one folder (scripts/web: build/web).
set(TINTWAR_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder of the assembled browser site")
file(GLOB PAGE_FILES CONFIGURE_DEPENDS web/*)
add_custom_target(tintwar_site ALL
  COMMAND python3 "${CMAKE_SOURCE_DIR}/web/assemble.py" "${CMAKE_SOURCE_DIR}/web"
          "${CMAKE_BINARY_DIR}" "${TINTWAR_WEB_OUT}"
  DEPENDS tintwar tintwar_web_data icon-192.png icon-512.png ${PAGE_FILES}
  COMMENT "Putting the site together in ${TINTWAR_WEB_OUT}")
