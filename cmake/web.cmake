# The browser build: the same game compiled to WebAssembly, and the folder of static files that plays it
# (BRIMMOCK_WEB_OUT): the page, the game, the synthesizer, the soundfont, the service worker and manifest
# that keep the page playable offline, and the licences; each file also compressed (.br, .gz).
# Configured with emcmake and CMAKE_FIND_ROOT_PATH at the libraries scripts/build-web-libs made.
set(BRIMMOCK_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page and its files go")
set(BRIMMOCK_WEB_NODE_MODULES "${PROJECT_SOURCE_DIR}/web/node_modules" CACHE PATH "npm packages of web/ (npm ci)")
set(BRIMMOCK_WEB_SOUNDFONT "/usr/share/sounds/sf2/TimGM6mb.sf2" CACHE FILEPATH "The General MIDI soundfont the page's is cut from")
# The quality (oggenc's -1 to 10) the page's soundfont keeps its samples at.
set(BRIMMOCK_WEB_VORBIS_QUALITY 4 CACHE STRING "Ogg Vorbis quality of the page's soundfont")

# The first folder of the root path is the libraries' own (the toolchain appends emscripten's).
list(GET CMAKE_FIND_ROOT_PATH 0 web_libs)
include(cmake/library-folder.cmake)
brimmock_use_library_folder("${web_libs}")
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
set(BRIMMOCK_PLATFORM_LIBS SDL2_ttf::SDL2_ttf-static SDL2::SDL2-static)
# The POSIX calls serve the page's in-memory file system as they stand, and SDL's audio plays the cues; the
# page's own folder has its synthesizer, opener and services, its clock, its signals and SDL's own wait
# for events; and the do-nothing versions of the hooks only the Linux desktop fills.
set(BRIMMOCK_PLATFORM_FOLDERS posix sdl web no_linux_desktop)

# Without this emscripten turns every throw into an abort. The page's game is built for size: it is
# downloaded before anything shows.
add_compile_options(-fexceptions -Oz)
add_link_options(-fexceptions -Oz)

include(cmake/embed.cmake)
add_subdirectory(src)

# The event loop stays as on the desktop: each sleep hands the page back to the browser (ASYNCIFY). The
# font, shaping and picture libraries never reach a sleep, so they are left as compiled, without the
# bookkeeping that lets a sleep unwind through them (web/asyncify-remove.json): a tenth less code to
# download, and the text measured at start runs faster. The game is a factory (createBrimmock), because
# the synthesizer's script owns the page's global Module.
set_target_properties(brimmock PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${BRIMMOCK_WEB_OUT}")
target_link_options(brimmock PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072 -sALLOW_MEMORY_GROWTH=1
  -sASYNCIFY_REMOVE=@${CMAKE_CURRENT_LIST_DIR}/web/asyncify-remove.json
  -sMODULARIZE=1 -sEXPORT_NAME=createBrimmock -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS,ENV
  # The JavaScript helpers SDL2's own audio code calls (read from a file: no "$" meets a shell or ninja).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/web/sdl-js-functions.json)
set_property(TARGET brimmock APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/web/asyncify-remove.json")

# The synthesizer's build with libsndfile reads soundfonts whose samples are Ogg Vorbis.
set(fluidsynth_js libfluidsynth-2.4.6-with-libsndfile.js)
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
  # The synthesizer's build carries libsndfile, libogg, libvorbis, FLAC and Opus to read Ogg Vorbis
  # samples; their licences, as Debian's packages of the same libraries state them.
  "libsndfile.txt=/usr/share/doc/libsndfile1/copyright"
  "libogg.txt=/usr/share/doc/libogg0/copyright"
  "libvorbis.txt=/usr/share/doc/libvorbis0a/copyright"
  "flac.txt=/usr/share/doc/libflac12/copyright"
  "opus.txt=/usr/share/doc/libopus0/copyright"
  "GPL-2.txt=/usr/share/common-licenses/GPL-2"
  "fonts-liberation2.txt=/usr/share/doc/fonts-liberation2/copyright"
  "stb.txt=/usr/share/doc/libstb-dev/copyright"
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

# The synthesizer starts with 8 MiB of memory instead of its build's 64 (it grows when it needs more).
set(BRIMMOCK_WEB_SYNTH_MIB 8 CACHE STRING "MiB of memory the page's synthesizer starts with")
add_custom_command(OUTPUT "${BRIMMOCK_WEB_OUT}/${fluidsynth_js}"
  COMMAND "${PROJECT_SOURCE_DIR}/scripts/shrink-synth-memory" "${node_package}/externals/${fluidsynth_js}"
          "${BRIMMOCK_WEB_OUT}/${fluidsynth_js}" ${BRIMMOCK_WEB_SYNTH_MIB}
  DEPENDS "${PROJECT_SOURCE_DIR}/scripts/shrink-synth-memory" "${node_package}/externals/${fluidsynth_js}" VERBATIM)
list(APPEND page_outputs "${BRIMMOCK_WEB_OUT}/${fluidsynth_js}")
page_file(favicon.png "${PROJECT_SOURCE_DIR}/assets/icon/brimmock.png")

# The soundfont holds only the instruments the tunes play, their samples in Ogg Vorbis: a fifteenth of
# the whole font's size (tools/assets/compare-soundfonts measures how close the music stays).
file(GLOB tunes CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/music/*.mid")
set(soundfont "${BRIMMOCK_WEB_OUT}/brimmock.sf3")
add_custom_command(OUTPUT "${soundfont}"
  COMMAND "${PROJECT_SOURCE_DIR}/scripts/subset-soundfont" --vorbis=${BRIMMOCK_WEB_VORBIS_QUALITY}
          "${BRIMMOCK_WEB_SOUNDFONT}" "${soundfont}" ${tunes}
  DEPENDS "${PROJECT_SOURCE_DIR}/scripts/subset-soundfont" "${BRIMMOCK_WEB_SOUNDFONT}" ${tunes} VERBATIM)
list(APPEND page_outputs "${soundfont}")

# The icons an installed page shows, from the desktop's icons that tools/assets/make-icons draws.
find_program(BRIMMOCK_CONVERT convert REQUIRED)
foreach(size 192 512)
  set(icon "${BRIMMOCK_WEB_OUT}/icon-${size}.png")
  add_custom_command(OUTPUT "${icon}"
    COMMAND "${BRIMMOCK_CONVERT}" "${PROJECT_SOURCE_DIR}/packaging/icons/256x256.png" -resize ${size}x${size}
            -strip "PNG32:${icon}"
    DEPENDS "${PROJECT_SOURCE_DIR}/packaging/icons/256x256.png" VERBATIM)
  list(APPEND page_outputs "${icon}")
endforeach()
page_file(manifest.webmanifest "${PROJECT_SOURCE_DIR}/web/manifest.webmanifest")
# The page's spoken lines and live region, which index.html loads.
page_file(speech.js "${PROJECT_SOURCE_DIR}/web/speech.js")
# The page's buttons and check boxes over the canvas, for screen readers.
page_file(controls.js "${PROJECT_SOURCE_DIR}/web/controls.js")
page_file(replays.js "${PROJECT_SOURCE_DIR}/web/replays.js")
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
# The sizes of the files the page loads are known only once they are built: scripts/finish-web-site fills
# them in.
set(SIZES "@SIZES@")
configure_file("${PROJECT_SOURCE_DIR}/web/index.html" "${CMAKE_BINARY_DIR}/index.html.in" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/copyright.in" "${BRIMMOCK_WEB_OUT}/licences/brimmock.txt" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/web/licences.txt" "${BRIMMOCK_WEB_OUT}/licences/README.txt" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/web/source-offer.txt" "${BRIMMOCK_WEB_OUT}/licences/SOURCE-OFFER.txt" @ONLY)
add_custom_target(brimmock_page ALL DEPENDS ${page_outputs})

# Last, on every build: the folder cleared of files no longer built, the page with the sizes of what it
# loads, the service worker with this build's files and version, then every file compressed beside itself.
set(site_files brimmock.js brimmock.wasm index.html licences/brimmock.txt licences/README.txt licences/SOURCE-OFFER.txt)
foreach(output IN LISTS page_outputs)
  file(RELATIVE_PATH name "${BRIMMOCK_WEB_OUT}" "${output}")
  list(APPEND site_files "${name}")
endforeach()
list(JOIN site_files "\n" site_list)
file(WRITE "${CMAKE_BINARY_DIR}/site-files.txt" "${site_list}\n")
add_custom_target(brimmock_site ALL
  COMMAND "${PROJECT_SOURCE_DIR}/scripts/finish-web-site" "${PROJECT_SOURCE_DIR}/web/service-worker.js"
          "${CMAKE_BINARY_DIR}/index.html.in" "${BRIMMOCK_WEB_OUT}" "${CMAKE_BINARY_DIR}/site-files.txt"
  DEPENDS "${PROJECT_SOURCE_DIR}/scripts/finish-web-site" "${PROJECT_SOURCE_DIR}/web/service-worker.js"
          "${CMAKE_BINARY_DIR}/index.html.in" VERBATIM)
add_dependencies(brimmock_site brimmock brimmock_page)
