# The test install.ConsumerBuildsAgainstInstalledTree: installs the build into
# an empty prefix, moves the installed tree elsewhere, then builds and runs the
# consumer project (cmake/consumer) against the moved tree with
# find_package(Zelk), and runs the moved simulator on the installed demo.
#   BUILD      the build folder to install
#   WORK       a folder of the test's own (emptied first)
#   CONSUMER   the consumer project's sources
#   GENERATOR, CXX, BUILD_TYPE   how to build the consumer
#   READELF    readelf, to check the programs' RUNPATH

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  string(JOIN " " _command ${ARGN})
  message("$ ${_command}\n${_out}")
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "failed (${_status}): ${_command}")
  endif()
  set(_out "${_out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/installed)
file(RENAME ${WORK}/installed ${WORK}/moved)
set(_tree ${WORK}/moved)

# Nothing installed may look for its libraries in the build folder.
foreach(_file bin/zelk-sim lib/libzelk.so lib/libtovi.so)
  run(${READELF} -d ${_tree}/${_file})
  if(NOT _out MATCHES "R(UN)?PATH\\)[^\n]*\\[\\$ORIGIN/\\.\\./lib\\]")
    message(FATAL_ERROR "${_file}: no RUNPATH $ORIGIN/../lib")
  endif()
endforeach()

run(${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/consumer -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${_tree})
run(${CMAKE_COMMAND} --build ${WORK}/consumer)
run(${WORK}/consumer/zelk_consumer)

run(${_tree}/bin/zelk-sim ${_tree}/share/zelk/scenarios/demo.zsc)
