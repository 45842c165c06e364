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
execute_process(COMMAND makensis -V2 -INPUTCHARSET UTF8 "-DVERSION=${VERSION}" "-DVERSION_QUAD=${VERSION_QUAD}"
                        "-DICON=${ICON}" "-DSTAGE=${stage}"
                        "-DOUTFILE=${OUT}/${NAME}-setup.exe" "${NSIS_SCRIPT}"
                COMMAND_ERROR_IS_FATAL ANY)
