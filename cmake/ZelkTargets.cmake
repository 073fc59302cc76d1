# The functions that declare the project's targets. The test programs' main
# is ZELK_TEST_MAIN: gtest_main, unless the target system's settings
# (cmake/ZelkWin32.cmake) name another.

include(GNUInstallDirs)
include(GoogleTest)

# zelk_defaults(TARGET): warnings as errors for the project's own code.
function(zelk_defaults target)
  target_compile_options(${target} PRIVATE ${ZELK_WARNINGS})
endfunction()

# zelk_platform_library(NAME SOURCES... [DEPS ...]): one stand-in shared library
# with its public headers in include/ (installed into the prefix's include/).
function(zelk_platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  zelk_defaults(${name})
endfunction()

# zelk_stand_in(FOLDER NAMESPACE): the stand-in in FOLDER (its library has
# the folder's name) joins the build and the list of stand-ins; its table is
# NAMESPACE::standIn() (simcore/stand_in.h). The global properties
# ZELK_STAND_INS and ZELK_STAND_IN_NAMESPACES list them in registration
# order.
function(zelk_stand_in folder namespace)
  add_subdirectory(${folder})
  set_property(GLOBAL APPEND PROPERTY ZELK_STAND_INS ${folder})
  set_property(GLOBAL APPEND PROPERTY ZELK_STAND_IN_NAMESPACES ${namespace})
endfunction()

# Every test carries one label saying what it runs, for `ctest -L LABEL`:
# unit (a case of a GoogleTest program), scenario (zelk-sim on a scenario
# file), program (a built program or library checked as a whole), browser
# (the simulator's panel in a headless browser), win32 (a
# check of the Windows build's files and package). And every test has a
# timeout, so that a hung test fails instead of stopping the suite; the
# default is generous enough for a run under Wine or a sanitizer.
set(ZELK_TEST_TIMEOUT 300)

# zelk_test_kind(TEST LABEL [TIMEOUT SECONDS]): the label and the timeout of a
# test added with add_test in the calling directory.
function(zelk_test_kind test label)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${ZELK_TEST_TIMEOUT})
  endif()
  set_tests_properties(${test} PROPERTIES LABELS ${label} TIMEOUT ${ARG_TIMEOUT})
endfunction()

# zelk_test(NAME SOURCES... DEPS ... [TEST_PREFIX PREFIX]): a GoogleTest
# program run by ctest, one test per case, labelled unit. A case's ctest name
# is its GoogleTest name, after PREFIX if given (for two programs built from
# the same tests): the printed value of a parameter (a whole record, the
# bytes of an object) is left out, since it made names of hundreds of
# characters.
if(NOT DEFINED ZELK_TEST_MAIN)
  set(ZELK_TEST_MAIN GTest::gtest_main)
endif()
function(zelk_test name)
  cmake_parse_arguments(ARG "" "TEST_PREFIX" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # A test program may link test support (cmake/ZelkLayers.cmake).
  set_target_properties(${name} PROPERTIES ZELK_TEST_PROGRAM TRUE)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock ${ZELK_TEST_MAIN})
  zelk_defaults(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    TEST_PREFIX "${ARG_TEST_PREFIX}" PROPERTIES FAIL_REGULAR_EXPRESSION "${ZELK_SANITIZER_REPORT_REGEX}" LABELS unit TIMEOUT ${ZELK_TEST_TIMEOUT})
endfunction()
