# `make windows-package`: brimmock-<version>-windows-x64.zip (the program, a read-me and the licences) and,
# with NSIS, brimmock-<version>-setup.exe, an installer with a Start menu entry and an uninstaller.
set(package_name "brimmock-${BRIMMOCK_VERSION_TEXT}")
set(stage "${PROJECT_BINARY_DIR}/package/${package_name}")

# Windows line ends, for every text viewer there; the licences the libraries came with get them as they are
# staged. The game's own licence text is the Windows package's, not the Debian package's copyright file.
configure_file("${BRIMMOCK_WINDOWS_DIR}/README.txt.in" "${PROJECT_BINARY_DIR}/README.txt" @ONLY NEWLINE_STYLE CRLF)
configure_file("${BRIMMOCK_WINDOWS_DIR}/licence.txt.in" "${PROJECT_BINARY_DIR}/Brimmock-licence.txt" @ONLY
               NEWLINE_STYLE CRLF)

add_custom_target(windows-package
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${PROJECT_BINARY_DIR}/package"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/licenses"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:brimmock>" "${stage}/brimmock.exe"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_BINARY_DIR}/README.txt" "${stage}/README.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_BINARY_DIR}/Brimmock-licence.txt" "${stage}/licenses/Brimmock.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy_directory "${BRIMMOCK_WINDOWS_LIBS}/licenses" "${stage}/licenses"
  COMMAND "${CMAKE_COMMAND}" -E copy /usr/share/doc/libstb-dev/copyright "${stage}/licenses/stb.txt"
  COMMAND "${CMAKE_COMMAND}" "-DFOLDER=${stage}/licenses" -P "${PROJECT_SOURCE_DIR}/cmake/windows-line-ends.cmake"
  COMMAND "${CMAKE_COMMAND}" -E chdir "${PROJECT_BINARY_DIR}/package"
          "${CMAKE_COMMAND}" -E tar cf "${PROJECT_BINARY_DIR}/${package_name}-windows-x64.zip" --format=zip
          "${package_name}"
  COMMAND makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=${BRIMMOCK_VERSION_TEXT}"
          "-DVERSION_QUAD=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0" "-DSTAGE=${stage}"
          "-DICON=${BRIMMOCK_WINDOWS_DIR}/brimmock.ico" "-DOUTFILE=${PROJECT_BINARY_DIR}/${package_name}-setup.exe"
          "${BRIMMOCK_WINDOWS_DIR}/brimmock.nsi"
  DEPENDS brimmock
  VERBATIM)
