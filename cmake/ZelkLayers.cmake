# The layers' one rule that the build checks itself: testing/ is support for
# tests only. A test program (zelk_test), a benchmark (bench/) and testing/'s
# own libraries may link what testing/ holds; the module, the stand-ins, the
# simulator and every other target may not, directly or through an interface
# library's link list. A link that breaks the rule fails the configuration,
# naming both targets. Included at the end of the top-level CMakeLists.txt,
# when every target exists.

set(_testing_dir ${CMAKE_SOURCE_DIR}/testing)

# Every target declared in DIR and the folders below it, into OUT.
function(_zelk_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_subdir IN LISTS _subdirs)
    _zelk_targets_below(${_subdir} _below)
    list(APPEND _targets ${_below})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# Whether TARGET was declared under FOLDER.
function(_zelk_declared_under target folder out)
  get_target_property(_dir ${target} SOURCE_DIR)
  string(FIND "${_dir}/" "${folder}/" _at)
  if(_at EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

_zelk_targets_below(${CMAKE_SOURCE_DIR} _zelk_all_targets)
foreach(_target IN LISTS _zelk_all_targets)
  get_target_property(_is_test ${_target} ZELK_TEST_PROGRAM)
  _zelk_declared_under(${_target} ${_testing_dir} _in_testing)
  _zelk_declared_under(${_target} ${CMAKE_SOURCE_DIR}/bench _in_bench)
  if(_is_test OR _in_testing OR _in_bench)
    continue()
  endif()
  get_target_property(_type ${_target} TYPE)
  set(_links)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_links ${_target} LINK_LIBRARIES)
  endif()
  get_target_property(_interface_links ${_target} INTERFACE_LINK_LIBRARIES)
  foreach(_link IN LISTS _links _interface_links)
    if(NOT TARGET ${_link})
      continue()
    endif()
    get_target_property(_aliased ${_link} ALIASED_TARGET)
    if(_aliased)
      set(_link ${_aliased})
    endif()
    _zelk_declared_under(${_link} ${_testing_dir} _link_in_testing)
    if(_link_in_testing)
      message(FATAL_ERROR "${_target} links ${_link}, which is test support (testing/): "
                          "only test programs, benchmarks and testing/ itself may link it")
    endif()
  endforeach()
endforeach()
