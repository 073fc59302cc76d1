# What the cross build for 32-bit Windows (cmake/toolchain-mingw32.cmake)
# does differently from the Linux build. Included by the top-level
# CMakeLists.txt before the project looks for its packages and declares its
# targets.

# Google Benchmark exists for the host only.
if(ZELK_BENCHMARKS)
  message(STATUS "Windows cross build: benchmarks are not built")
endif()
set(ZELK_BENCHMARKS OFF)

# Boost: the host's header-only parts serve the target too. /usr/include
# itself must not be on the target's include path (it holds the host's C
# library headers), so the compiler sees a folder holding only boost/.
set(_zelk_host_boost ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_zelk_host_boost})
if(NOT EXISTS ${_zelk_host_boost}/boost)
  file(CREATE_LINK /usr/include/boost ${_zelk_host_boost}/boost SYMBOLIC)
endif()
set(Boost_INCLUDE_DIR ${_zelk_host_boost} CACHE PATH "Boost headers for the target" FORCE)
set(Boost_NO_BOOST_CMAKE ON)

# Header-only libraries from the same folder: the host's headers (FOLDER under
# /usr/include, checked by HEADER) linked in, and the project's
# find_package(PACKAGE) answered by a config file that defines TARGET, the
# target the package's own config file defines.
function(zelk_host_header_package PACKAGE TARGET FOLDER HEADER)
  if(NOT EXISTS ${_zelk_host_boost}/${FOLDER})
    file(CREATE_LINK /usr/include/${FOLDER} ${_zelk_host_boost}/${FOLDER} SYMBOLIC)
  endif()
  if(NOT EXISTS /usr/include/${FOLDER}/${HEADER})
    message(FATAL_ERROR "No ${PACKAGE} headers in /usr/include/${FOLDER}: run scripts/install-win32-deps")
  endif()
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${PACKAGE}-config.cmake
    "# ${PACKAGE}'s host headers serve the target (cmake/ZelkWin32.cmake).\n"
    "add_library(${TARGET} INTERFACE IMPORTED)\n"
    "set_target_properties(${TARGET} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_zelk_host_boost})\n")
endfunction()
zelk_host_header_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann json.hpp)
zelk_host_header_package(cli11 CLI11::CLI11 CLI CLI.hpp)

# GoogleTest and GoogleMock: built for the target from the sources that
# Debian's googletest package ships. The folder is SYSTEM so that our strict
# warnings do not apply to gtest's headers, and EXCLUDE_FROM_ALL so that only
# the libraries the tests link are built. The project's find_package(GTest) is
# answered by the empty config file below; the targets GTest::gtest,
# GTest::gmock and GTest::gtest_main are googletest's own aliases.
set(ZELK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
if(NOT EXISTS ${ZELK_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${ZELK_GOOGLETEST_SOURCE}: run scripts/install-win32-deps")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${ZELK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest SYSTEM EXCLUDE_FROM_ALL)
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
  "# GTest is built from source inside this build (cmake/ZelkWin32.cmake).\n")

# The MinGW runtime is linked dynamically, and its DLLs sit beside our own
# in bin/: exceptions cross DLL boundaries here (a stand-in throws, a test
# catches), which needs one copy of the unwinder and of libstdc++ per process.
# Statically linked, every DLL would carry its own copy (and re-export it).
# ZELK_MINGW_RUNTIME_DLLS lists them for installing.
set(ZELK_MINGW_RUNTIME_DLLS)
foreach(_dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
    OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    message(FATAL_ERROR "The MinGW runtime DLL ${_dll} was not found")
  endif()
  file(COPY ${_path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  list(APPEND ZELK_MINGW_RUNTIME_DLLS ${_path})
endforeach()

# ctest, and gtest_discover_tests at test time, run every program through Wine,
# in a Wine prefix of this build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix)

# Test programs end without the DLL teardown that threads killed at exit can
# hang (win32/test_main.cpp); it is their main() in place of gtest_main.
add_library(zelk_win32_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/win32/test_main.cpp)
target_link_libraries(zelk_win32_test_main PUBLIC GTest::gmock)
set(ZELK_TEST_MAIN zelk_win32_test_main)
