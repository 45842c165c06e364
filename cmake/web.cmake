# The browser build: the same game compiled to WebAssembly, and the folder of static files that plays it
# (BRIMMOCK_WEB_OUT): the page, the game, the synthesizer, the soundfont and the licences.
# Configured with emcmake and CMAKE_FIND_ROOT_PATH at the libraries scripts/build-web-libs made.
set(BRIMMOCK_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page and its files go")
set(BRIMMOCK_WEB_NODE_MODULES "${PROJECT_SOURCE_DIR}/web/node_modules" CACHE PATH "npm packages of web/ (npm ci)")
set(BRIMMOCK_WEB_SOUNDFONT "/usr/share/sounds/sf2/TimGM6mb.sf2" CACHE FILEPATH "The General MIDI soundfont the page loads")

# The first folder of the root path is the libraries' own (the toolchain appends emscripten's).
list(GET CMAKE_FIND_ROOT_PATH 0 web_libs)
include(cmake/library-folder.cmake)
brimmock_use_library_folder("${web_libs}")
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image's installed configuration asks for libjpeg and libpng even though its own decoders (stb)
# do the work here: empty stand-ins satisfy it.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
set(BRIMMOCK_PLATFORM_LIBS SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static SDL2_mixer::SDL2_mixer-static
    SDL2::SDL2-static)
# The other platforms' files, and the desktop's that the page's own replace: its synthesizer, opener and
# services, its clock, its signals and display, and SDL's own wait for events. The POSIX folder calls
# serve the page's in-memory file system as they stand.
set(BRIMMOCK_PLATFORM_EXCLUDE
    "/(win_[^/]*|x11_[^/]*|linux_[^/]*|posix_sleep|posix_exit_signals|fluid_sequencer|library_logs|posix_shell_opener|sdl_host_services)\\.cpp$")

# Without this emscripten turns every throw into an abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

include(cmake/embed.cmake)
add_subdirectory(src)

# The event loop stays as on the desktop: each sleep hands the page back to the browser (ASYNCIFY). The
# game is a factory (createBrimmock), because the synthesizer's script owns the page's global Module.
set_target_properties(brimmock PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${BRIMMOCK_WEB_OUT}")
target_link_options(brimmock PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072 -sALLOW_MEMORY_GROWTH=1
  -sMODULARIZE=1 -sEXPORT_NAME=createBrimmock -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS
  # The JavaScript helpers SDL2's own audio code calls (read from a file: no "$" meets a shell or ninja).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/web/sdl-js-functions.json)

set(fluidsynth_js libfluidsynth-2.4.6.js)
set(node_package "${BRIMMOCK_WEB_NODE_MODULES}/js-synthesizer")
foreach(needed "${node_package}/externals/${fluidsynth_js}" "${BRIMMOCK_WEB_SOUNDFONT}")
  if(NOT EXISTS "${needed}")
    message(FATAL_ERROR "${needed} is missing: run scripts/install-web-deps")
  endif()
endforeach()

# The prefix the libraries were installed into keeps their licence texts beside them.
file(GLOB library_licences "${web_libs}/licences/*.txt")
set(licence_files
  "fluidsynth.txt=${node_package}/externals/LICENSE.fluidsynth.txt"
  "timgm6mb-soundfont.txt=/usr/share/doc/timgm6mb-soundfont/copyright"
  "GPL-2.txt=/usr/share/common-licenses/GPL-2"
  "fonts-liberation2.txt=/usr/share/doc/fonts-liberation2/copyright"
  "emscripten.txt=/usr/share/doc/emscripten/copyright")
foreach(licence IN LISTS library_licences)
  get_filename_component(name "${licence}" NAME)
  list(APPEND licence_files "${name}=${licence}")
endforeach()

set(page_outputs)
function(page_file to from)
  add_custom_command(OUTPUT "${BRIMMOCK_WEB_OUT}/${to}"
    COMMAND ${CMAKE_COMMAND} -E copy "${from}" "${BRIMMOCK_WEB_OUT}/${to}" DEPENDS "${from}" VERBATIM)
  set(page_outputs ${page_outputs} "${BRIMMOCK_WEB_OUT}/${to}" PARENT_SCOPE)
endfunction()

page_file(${fluidsynth_js} "${node_package}/externals/${fluidsynth_js}")
page_file(TimGM6mb.sf2 "${BRIMMOCK_WEB_SOUNDFONT}")
page_file(favicon.png "${PROJECT_SOURCE_DIR}/assets/icon/brimmock.png")
foreach(entry IN LISTS licence_files)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 to)
  list(GET parts 1 from)
  page_file("licences/${to}" "${from}")
endforeach()

# The page and the source offer name the synthesizer's file and the maker's address.
set(FLUIDSYNTH_JS ${fluidsynth_js})
file(READ "${node_package}/package.json" js_synthesizer_package)
string(JSON JS_SYNTHESIZER_VERSION GET "${js_synthesizer_package}" version)
configure_file("${PROJECT_SOURCE_DIR}/web/index.html" "${BRIMMOCK_WEB_OUT}/index.html" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/web/speech.js" "${BRIMMOCK_WEB_OUT}/speech.js" COPYONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/copyright.in" "${BRIMMOCK_WEB_OUT}/licences/brimmock.txt" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/web/licences.txt" "${BRIMMOCK_WEB_OUT}/licences/README.txt" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/web/source-offer.txt" "${BRIMMOCK_WEB_OUT}/licences/SOURCE-OFFER.txt" @ONLY)
add_custom_target(brimmock_page ALL DEPENDS ${page_outputs})
