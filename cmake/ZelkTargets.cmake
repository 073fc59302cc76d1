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

# zelk_test(NAME SOURCES... DEPS ...): a GoogleTest program run by ctest.
if(NOT DEFINED ZELK_TEST_MAIN)
  set(ZELK_TEST_MAIN GTest::gtest_main)
endif()
function(zelk_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock ${ZELK_TEST_MAIN})
  zelk_defaults(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES FAIL_REGULAR_EXPRESSION "${ZELK_SANITIZER_REPORT_REGEX}")
endfunction()
