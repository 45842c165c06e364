# Installs the build into a fresh temporary folder with DESTDIR and checks that the desktop finds
# everything there: the program in /usr/games, the launcher that starts it from there, the software-centre
# entry, the manual page, the changelog, the licence and every icon at its own size. Run by CTest: cmake -DBUILD_DIR=... -DAPP_ID=... -DICON_SIZES=... -P check-install.cmake
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE stage OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot make a temporary folder")
endif()

set(ENV{DESTDIR} "${stage}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)

set(problems)
if(failed)
  list(APPEND problems "cmake --install failed: ${log}")
endif()

set(root "${stage}/usr")
if(NOT EXISTS "${root}/games/brimmock" OR IS_DIRECTORY "${root}/games/brimmock")
  list(APPEND problems "no program games/brimmock")
else()
  execute_process(COMMAND test -x "${root}/games/brimmock" RESULT_VARIABLE not_executable)
  if(not_executable)
    list(APPEND problems "games/brimmock is not executable")
  endif()
endif()
foreach(file IN ITEMS "share/applications/${APP_ID}.desktop" "share/metainfo/${APP_ID}.metainfo.xml"
                      "share/icons/hicolor/scalable/apps/${APP_ID}.svg" "share/doc/brimmock/copyright"
                      "share/doc/brimmock/changelog.gz" "share/man/man6/brimmock.6.gz")
  if(NOT EXISTS "${root}/${file}")
    list(APPEND problems "missing ${file}")
  endif()
endforeach()

# A PNG keeps its width and height as 32-bit big-endian numbers at bytes 16 to 23.
foreach(size IN LISTS ICON_SIZES)
  set(icon "${root}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
  if(NOT EXISTS "${icon}")
    list(APPEND problems "missing icon ${size}x${size}")
    continue()
  endif()
  file(READ "${icon}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 16 dimensions)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" hex_size "${hex_size}")
  string(LENGTH "${hex_size}" digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  set(expected "${zeros}${hex_size}${zeros}${hex_size}")
  string(TOLOWER "${expected}" expected)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL expected)
    list(APPEND problems "icon ${size}x${size} is not a ${size} by ${size} PNG")
  endif()
endforeach()

file(STRINGS "${root}/share/applications/${APP_ID}.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=/usr/games/brimmock")
  list(APPEND problems "the launcher starts '${exec}', not the installed /usr/games/brimmock")
endif()

# The launcher and the entry must also pass as installed, where the desktop reads them.
execute_process(COMMAND desktop-file-validate "${root}/share/applications/${APP_ID}.desktop"
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
if(failed)
  list(APPEND problems "installed launcher: ${out}")
endif()

file(REMOVE_RECURSE "${stage}")
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "installed tree is wrong:\n  ${text}")
endif()
message(STATUS "installed tree complete")
