# Release builds of the Linux program are hardened as Debian hardens its packages: a stack protector,
# checked string and memory calls, and the program's relocations made read-only before it runs. A
# packager's own flags come first: CFLAGS, CXXFLAGS and LDFLAGS (which CMake reads itself) and CPPFLAGS
# (which it does not) are kept, and a hardening flag they already choose a form of is not added again.
separate_arguments(packager_cppflags UNIX_COMMAND "$ENV{CPPFLAGS}")
add_compile_options(${packager_cppflags})

option(BRIMMOCK_HARDEN "Harden release builds (stack protector, _FORTIFY_SOURCE, full RELRO)" ON)
# Whether this build is one a package is made of, hardened; the package's own test runs only on such a build.
set(BRIMMOCK_HARDENED FALSE)
if(NOT BRIMMOCK_HARDEN OR BRIMMOCK_SANITIZE OR BRIMMOCK_TSAN OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  return()
endif()
set(packager_compile "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS} $ENV{CPPFLAGS}")
set(packager_link "${CMAKE_EXE_LINKER_FLAGS}")
if(NOT packager_compile MATCHES "-f(no-)?stack-protector")
  add_compile_options(-fstack-protector-strong)
endif()
# Some compilers define _FORTIFY_SOURCE themselves: it is set afresh so that it is never defined twice.
if(NOT packager_compile MATCHES "_FORTIFY_SOURCE")
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
endif()
if(NOT packager_link MATCHES "-z,?relro")
  add_link_options(LINKER:-z,relro)
endif()
if(NOT packager_link MATCHES "-z,?now")
  add_link_options(LINKER:-z,now)
endif()
set(BRIMMOCK_HARDENED TRUE)
