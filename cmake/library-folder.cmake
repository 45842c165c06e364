# The cross builds find their libraries in one folder of a cache (scripts/windows/libs,
# scripts/build-web-libs) whose name changes whenever the libraries are built differently. CMake
# remembers where it found each package and file; every remembered place in another folder of that
# cache is forgotten, so the build links the libraries of the folder it was given rather than older
# ones still lying beside them.
function(brimmock_use_library_folder folder)
  get_filename_component(cache "${folder}" DIRECTORY)
  get_cmake_property(variables CACHE_VARIABLES)
  foreach(variable IN LISTS variables)
    set(value "${${variable}}")
    string(FIND "${value}" "${cache}/" in_cache)
    string(FIND "${value}" "${folder}/" in_folder)
    if(in_cache EQUAL 0 AND NOT in_folder EQUAL 0 AND NOT value STREQUAL folder)
      unset(${variable} CACHE)
    endif()
  endforeach()
endfunction()
