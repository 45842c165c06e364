# The Windows build: one static brimmock.exe on Windows' own sound, music and shell services, its tests
# (run under Wine by `make test-windows`) and its packages. Cross-built with cmake/mingw-w64.cmake.

include(cmake/library-folder.cmake)
brimmock_use_library_folder("${BRIMMOCK_WINDOWS_LIBS}")
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)

# main() stays the entry point (SDL's WinMain wrapper is not needed); the Windows headers come lean and
# in their wide (UTF-16) form.
add_compile_definitions(SDL_MAIN_HANDLED WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0601)
# Nothing but system DLLs at run time: the C and C++ runtimes and winpthreads are linked in. No link time
# in the header, so two builds of one commit give the same program to the byte.
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)

set(BRIMMOCK_PLATFORM_LIBS
    SDL2_ttf::SDL2_ttf-static SDL2::SDL2-static winmm shell32 advapi32 ntdll ole32)
# Windows' own services (MCI, sndPlaySound, ShellExecute, its folders and clock), what both desktops
# share, and the do-nothing versions of the hooks only the Linux desktop fills and of those only the page
# fills.
set(BRIMMOCK_PLATFORM_FOLDERS windows desktop no_linux_desktop no_page)

include(cmake/embed.cmake)
add_subdirectory(src)

# "1.00": the version as the program's version block and the packages show it.
string(LENGTH "${PROJECT_VERSION_MINOR}" minor_digits)
if(minor_digits EQUAL 1)
  set(BRIMMOCK_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
  set(BRIMMOCK_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
set(BRIMMOCK_WINDOWS_DIR "${PROJECT_SOURCE_DIR}/packaging/windows")
configure_file("${BRIMMOCK_WINDOWS_DIR}/brimmock.rc.in" "${PROJECT_BINARY_DIR}/brimmock.rc" @ONLY)
configure_file("${BRIMMOCK_WINDOWS_DIR}/brimmock.manifest.in" "${PROJECT_BINARY_DIR}/brimmock.manifest" @ONLY)
set_source_files_properties("${PROJECT_BINARY_DIR}/brimmock.rc" PROPERTIES
  OBJECT_DEPENDS "${BRIMMOCK_WINDOWS_DIR}/brimmock.ico;${PROJECT_BINARY_DIR}/brimmock.manifest")
target_sources(brimmock PRIVATE "${PROJECT_BINARY_DIR}/brimmock.rc")
# A windowed program (no console), stripped, next to the build tree's top as brimmock.exe.
set_target_properties(brimmock PROPERTIES WIN32_EXECUTABLE ON RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")
target_link_options(brimmock PRIVATE -s)

include(CTest)
if(BUILD_TESTING)
  include(cmake/windows-tests.cmake)
endif()
include(cmake/windows-package.cmake)
