# Run by cmake --install: writes the launcher with the path the program is installed at and installs it.
# The path is quoted when it holds a blank, as the launcher's format asks. Each destination gets a file
# of its own, so two installs from one build tree at once never write the same file.
set(BRIMMOCK_PROGRAM "${CMAKE_INSTALL_PREFIX}/${brimmock_games_dir}/brimmock")
if(BRIMMOCK_PROGRAM MATCHES " ")
  set(BRIMMOCK_PROGRAM "\"${BRIMMOCK_PROGRAM}\"")
endif()
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
get_filename_component(name "${brimmock_launcher_in}" NAME_WLE)
set(launcher "${brimmock_launcher_dir}/${destination}/${name}")
configure_file("${brimmock_launcher_in}" "${launcher}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${brimmock_applications_dir}" TYPE FILE FILES "${launcher}")
