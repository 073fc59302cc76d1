# The test win32.PackageUnpacks: builds the Windows ZIP with CPack and unpacks
# it into an empty folder, checking that it holds the tester's folder.
#   BUILD    the build folder
#   CPACK    the cpack program
#   WORK     a folder of the test's own (emptied first)
#   PACKAGE  the package's name, also its top folder

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/unpacked)
execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD}/CPackConfig.cmake -B ${WORK}
  RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
message("${_out}")
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${_status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${WORK}/${PACKAGE}.zip
  WORKING_DIRECTORY ${WORK}/unpacked RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${WORK}/${PACKAGE}.zip (${_status})")
endif()
foreach(_file zelk-sim.exe zelk.dll README.txt scenarios/demo.zsc docs/README.md)
  if(NOT EXISTS ${WORK}/unpacked/${PACKAGE}/${_file})
    message(FATAL_ERROR "${PACKAGE}.zip lacks ${PACKAGE}/${_file}")
  endif()
endforeach()
file(GLOB_RECURSE _files RELATIVE ${WORK}/unpacked ${WORK}/unpacked/*)
list(SORT _files)
string(JOIN "\n  " _listing ${_files})
message("${PACKAGE}.zip:\n  ${_listing}")
