# cmake -DOUT=DIR -DNAME=brimmock-VERSION -DPROGRAM=EXE -DREADME=FILE -DLICENCE=FILE -DLIBRARY_LICENCES=DIR
#       -DSTB_LICENCE=FILE -DNSIS_SCRIPT=FILE -DVERSION=1.00 -DVERSION_QUAD=1.0.0.0 -DICON=FILE
#       -DSOURCE_DIR=DIR -DFALLBACK_EPOCH=N -P windows-pack.cmake
# Stages the Windows program, its read-me and the licences in OUT/package/NAME, with Windows line ends, and
# makes OUT/NAME-windows-x64.zip and OUT/NAME-setup.exe from it. Both are the same to the byte whatever
# the folder, the umask and the time: every file carries the commit's time and the same mode, and the zip
# lists them in sorted order.
include("${CMAKE_CURRENT_LIST_DIR}/source-date-epoch.cmake")
brimmock_source_date_epoch(epoch "${SOURCE_DIR}" "${FALLBACK_EPOCH}")

set(top "${OUT}/package")
set(stage "${top}/${NAME}")
file(REMOVE_RECURSE "${top}")
file(MAKE_DIRECTORY "${stage}/licenses")
file(COPY_FILE "${PROGRAM}" "${stage}/brimmock.exe")
file(COPY_FILE "${README}" "${stage}/README.txt")
file(COPY_FILE "${LICENCE}" "${stage}/licenses/Brimmock.txt")
file(GLOB library_licences "${LIBRARY_LICENCES}/*.txt")
file(COPY ${library_licences} DESTINATION "${stage}/licenses")
file(COPY_FILE "${STB_LICENCE}" "${stage}/licenses/stb.txt")
# Debian's copyright files point to the licence texts of a Debian system: the texts they name come along,
# each once under its own name (GPL is GPL-3 there), and the pointers name the files beside them instead.
set(common /usr/share/common-licenses)
file(GLOB staged_licences "${stage}/licenses/*.txt")
set(brought)
foreach(licence IN LISTS staged_licences)
  file(READ "${licence}" text)
  string(REGEX MATCHALL "${common}/[A-Za-z0-9+-]+(\\.[0-9]+)?" pointers "${text}")
  if(NOT pointers)
    continue()
  endif()
  list(REMOVE_DUPLICATES pointers)
  # The longest first, so that GPL-3 is not taken for GPL followed by "-3".
  list(SORT pointers ORDER DESCENDING)
  foreach(pointer IN LISTS pointers)
    file(REAL_PATH "${pointer}" original)
    get_filename_component(name "${original}" NAME)
    string(REPLACE "${pointer}" "${name}.txt" text "${text}")
    list(APPEND brought "${name}")
  endforeach()
  file(WRITE "${licence}" "${text}")
endforeach()
list(REMOVE_DUPLICATES brought)
foreach(name IN LISTS brought)
  file(COPY_FILE "${common}/${name}" "${stage}/licenses/${name}.txt")
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" "-DFOLDER=${stage}/licenses"
                        -P "${CMAKE_CURRENT_LIST_DIR}/windows-line-ends.cmake" COMMAND_ERROR_IS_FATAL ANY)

# The same modes and times for every file and folder, whatever the umask and the clock.
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${top}" "${top}/*")
list(SORT entries)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${top}/${entry}")
    file(CHMOD "${top}/${entry}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${top}/${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
execute_process(COMMAND touch -h -d "@${epoch}" "${NAME}" ${entries} WORKING_DIRECTORY "${top}"
                COMMAND_ERROR_IS_FATAL ANY)
# Only the files: a folder named to the archiver would bring in its contents again, in the disk's order.
set(files)
foreach(entry IN LISTS entries)
  if(NOT IS_DIRECTORY "${top}/${entry}")
    list(APPEND files "${entry}")
  endif()
endforeach()
list(JOIN files "\n" listing)
file(WRITE "${OUT}/package-files.txt" "${listing}\n")

set(zip "${OUT}/${NAME}-windows-x64.zip")
file(REMOVE "${zip}")
# zip -X leaves out the access and change times that other archivers store beside the modification time;
# the MS-DOS times it writes are local times, so the zone is fixed.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC zip -X -D -9 -q "${zip}" -@
                INPUT_FILE "${OUT}/package-files.txt" WORKING_DIRECTORY "${top}" COMMAND_ERROR_IS_FATAL ANY)
# The installer's licence page wraps the text to its own width: each paragraph on one line.
include("${CMAKE_CURRENT_LIST_DIR}/reflow-text.cmake")
reflow_text("${stage}/licenses/Brimmock.txt" "${OUT}/licence-page.txt")
execute_process(COMMAND makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=${VERSION}" "-DVERSION_QUAD=${VERSION_QUAD}"
                        "-DICON=${ICON}" "-DSTAGE=${stage}" "-DLICENCE_PAGE=${OUT}/licence-page.txt"
                        "-DOUTFILE=${OUT}/${NAME}-setup.exe" "${NSIS_SCRIPT}"
                COMMAND_ERROR_IS_FATAL ANY)
