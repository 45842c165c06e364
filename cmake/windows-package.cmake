# `make windows-package`: brimmock-<version>-windows-x64.zip (the program, a read-me and the licences) and,
# with NSIS, brimmock-<version>-setup.exe, an installer with a Start menu entry and an uninstaller.
set(package_name "brimmock-${BRIMMOCK_VERSION_TEXT}")

# Windows line ends, for every text viewer there; the licences the libraries came with get them as they are
# staged. The game's own licence text is the Windows package's, not the Debian package's copyright file.
configure_file("${BRIMMOCK_WINDOWS_DIR}/README.txt.in" "${PROJECT_BINARY_DIR}/README.txt" @ONLY NEWLINE_STYLE CRLF)
configure_file("${BRIMMOCK_WINDOWS_DIR}/licence.txt.in" "${PROJECT_BINARY_DIR}/Brimmock-licence.txt" @ONLY
               NEWLINE_STYLE CRLF)

# Staged and packed by windows-pack.cmake, which the packages' test runs again in a folder of its own.
set(BRIMMOCK_WINDOWS_PACK_ARGS
  "-DNAME=${package_name}" "-DPROGRAM=$<TARGET_FILE:brimmock>" "-DREADME=${PROJECT_BINARY_DIR}/README.txt"
  "-DLICENCE=${PROJECT_BINARY_DIR}/Brimmock-licence.txt" "-DLIBRARY_LICENCES=${BRIMMOCK_WINDOWS_LIBS}/licenses"
  -DSTB_LICENCE=/usr/share/doc/libstb-dev/copyright "-DNSIS_SCRIPT=${BRIMMOCK_WINDOWS_DIR}/brimmock.nsi"
  "-DVERSION=${BRIMMOCK_VERSION_TEXT}" "-DVERSION_QUAD=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0"
  "-DICON=${BRIMMOCK_WINDOWS_DIR}/brimmock.ico"
  "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DFALLBACK_EPOCH=${BRIMMOCK_RELEASE_EPOCH}"
  -P "${PROJECT_SOURCE_DIR}/cmake/windows-pack.cmake")
add_custom_target(windows-package
  COMMAND "${CMAKE_COMMAND}" "-DOUT=${PROJECT_BINARY_DIR}" ${BRIMMOCK_WINDOWS_PACK_ARGS}
  DEPENDS brimmock
  VERBATIM)

if(BUILD_TESTING)
  # The packages `make windows-package` made, packed again in another folder at another time: a few seconds.
  add_test(NAME windows.packages_reproducible
    COMMAND bash "${PROJECT_SOURCE_DIR}/tests/windows/reproducible" "${PROJECT_BINARY_DIR}" "${package_name}"
            "${CMAKE_COMMAND}" ${BRIMMOCK_WINDOWS_PACK_ARGS})
endif()
