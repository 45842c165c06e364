# The Linux desktop build: SDL2 with SDL2_ttf, FluidSynth for the music, X11 and GLib, and the platform
# folders it compiles beside src/platform/ itself.

include(cmake/hardening.cmake)

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf)
# Only FluidSynth's header: the library is loaded on the synthesizer's own thread, so that it and the long
# chain of libraries it brings are not loaded and started before the window opens.
pkg_check_modules(FLUIDSYNTH REQUIRED fluidsynth)
# GLib for its log handlers (the sound libraries' messages go to the diagnostic log, not the terminal).
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
# Only GIO's header: its D-Bus client, which asks the desktop whether a screen reader runs, is loaded at run
# time and only where a session bus is there to ask, so a start without one loads none of its libraries.
pkg_check_modules(GIO REQUIRED gio-2.0)
# Only for the handler of a lost X connection; SDL itself loads the same library at run time.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
set(BRIMMOCK_PLATFORM_LIBS PkgConfig::SDL2 PkgConfig::GLIB PkgConfig::X11 ${CMAKE_DL_LIBS})
# POSIX calls, SDL's sound, the desktop's own (FluidSynth, X11, signals, xdg-open), what both desktops
# share, and the do-nothing versions of the hooks only the page fills.
set(BRIMMOCK_PLATFORM_FOLDERS posix sdl linux desktop no_page)
