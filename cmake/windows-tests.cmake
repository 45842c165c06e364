# The Windows test program: the engine, level-flow, media and temporary-file suites and the Windows
# platform layer's own tests, run under Wine (scripts/windows/with-wine) by `make test-windows`, and the
# smoke test of the real brimmock.exe on an X display, which compares its texts with the Linux build's
# screens that `make test-windows` puts into linux-screens/, the kept replays played by it, and what it
# prints when typed in a console.
find_package(GTest REQUIRED CONFIG)
include(GoogleTest)

set(tests "${PROJECT_SOURCE_DIR}/tests")
file(GLOB windows_tests CONFIGURE_DEPENDS "${tests}/windows/*_test.cpp")
add_subdirectory(testkit)
add_executable(brimmock_windows_tests
  ${windows_tests}
  "${tests}/turn_engine_test.cpp" "${tests}/combat_test.cpp" "${tests}/board_test.cpp"
  "${tests}/level_flow_test.cpp" "${tests}/music_test.cpp" "${tests}/sound_effects_test.cpp"
  "${tests}/resources_test.cpp" "${tests}/game_test.cpp"
  "${tests}/support/engine_harness.cpp" "${tests}/support/media_helpers.cpp")
target_include_directories(brimmock_windows_tests PRIVATE "${tests}")
target_link_libraries(brimmock_windows_tests PRIVATE brimmock_testkit GTest::gtest GTest::gtest_main)
# A console program, so the results reach the terminal.
set_target_properties(brimmock_windows_tests PROPERTIES WIN32_EXECUTABLE OFF)

# Wine runs the test program; the cases are listed at test time, inside the Wine set-up of the run.
set_target_properties(brimmock_windows_tests PROPERTIES CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
gtest_discover_tests(brimmock_windows_tests
  DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT 120
  PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy")

add_executable(brimmock_windows_probe "${tests}/windows/probe.cpp")
target_link_libraries(brimmock_windows_probe PRIVATE brimmock_platform)
add_test(NAME windows.smoke
  COMMAND bash "${tests}/windows/smoke" "$<TARGET_FILE:brimmock>" "$<TARGET_FILE:brimmock_windows_probe>"
          "${BRIMMOCK_HOME_PAGE}" "${BRIMMOCK_EMAIL}" "${PROJECT_BINARY_DIR}/linux-screens")
set_tests_properties(windows.smoke PROPERTIES TIMEOUT 300 RUN_SERIAL ON)

# The kept replays played by the real brimmock.exe with --replay --fast: the Linux build's transcripts.
add_test(NAME windows.replays COMMAND bash "${tests}/windows/replays" "$<TARGET_FILE:brimmock>" "${tests}/replays")
set_tests_properties(windows.replays PROPERTIES TIMEOUT 300 RUN_SERIAL ON)

# brimmock.exe typed in a console: what it prints and ends reaches that console.
add_test(NAME windows.console
  COMMAND bash "${tests}/windows/console" "$<TARGET_FILE:brimmock>" "$<TARGET_FILE:brimmock_windows_probe>"
          "${tests}/replays")
set_tests_properties(windows.console PROPERTIES TIMEOUT 120 RUN_SERIAL ON)

# The installer that `make windows-package` made; `make test-windows` makes it first.
add_test(NAME windows.installer
  COMMAND bash "${tests}/windows/installer" "${PROJECT_BINARY_DIR}/brimmock-${BRIMMOCK_VERSION_TEXT}-setup.exe"
          "$<TARGET_FILE:brimmock>")
set_tests_properties(windows.installer PROPERTIES TIMEOUT 300 RUN_SERIAL ON)

# The zip and the installer as a Windows user meets them: line ends, the licence, the icons.
add_test(NAME windows.package
  COMMAND bash "${tests}/windows/package" "${PROJECT_BINARY_DIR}/brimmock-${BRIMMOCK_VERSION_TEXT}-windows-x64.zip"
          "${PROJECT_BINARY_DIR}/brimmock-${BRIMMOCK_VERSION_TEXT}-setup.exe" "$<TARGET_FILE:brimmock_windows_probe>")
set_tests_properties(windows.package PROPERTIES TIMEOUT 300 RUN_SERIAL ON)
