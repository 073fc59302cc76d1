# Compiler settings shared by every target of the project.

set(ZELK_WARNINGS -Wall -Wextra -Werror -Wshadow -Wnon-virtual-dtor -Wold-style-cast)

if(ZELK_SANITIZE)
  string(REPLACE "," ";" _zelk_sanitizers "${ZELK_SANITIZE}")
  foreach(_s IN LISTS _zelk_sanitizers)
    add_compile_options(-fsanitize=${_s})
    add_link_options(-fsanitize=${_s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all -g)
endif()

# How each sanitizer's report begins (AddressSanitizer, ThreadSanitizer,
# LeakSanitizer, UndefinedBehaviorSanitizer): every test fails when its output
# holds one, whatever its exit status.
set(ZELK_SANITIZER_REPORT_REGEX
  "ERROR: AddressSanitizer|WARNING: ThreadSanitizer|ERROR: LeakSanitizer|:[0-9]+:[0-9]+: runtime error: |<unknown>: runtime error: ")

# The 32-bit Windows cross build (cmake/toolchain-mingw32.cmake) has its own
# settings: GoogleTest from source, Boost headers, Wine as test runner.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/ZelkWin32.cmake)
endif()

# zelk_os_libs: the system libraries behind the project's OS-specific files.
# Windows: bcrypt (Boost.Uuid's random generator draws from it). POSIX: the
# dynamic loader (dlopen) where it is a library of its own.
add_library(zelk_os_libs INTERFACE)
if(WIN32)
  target_link_libraries(zelk_os_libs INTERFACE bcrypt)
else()
  target_link_libraries(zelk_os_libs INTERFACE ${CMAKE_DL_LIBS})
endif()

# zelk_defaults(TARGET): warnings as errors for the project's own code.
function(zelk_defaults target)
  target_compile_options(${target} PRIVATE ${ZELK_WARNINGS})
endfunction()

# zelk_platform_library(NAME SOURCES... [DEPS ...]): one stand-in shared library
# with its public headers in include/.
function(zelk_platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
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
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES FAIL_REGULAR_EXPRESSION "${ZELK_SANITIZER_REPORT_REGEX}")
endfunction()
