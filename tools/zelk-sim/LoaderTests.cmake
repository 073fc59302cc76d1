# Unit test of the simulator's library loader. The simulator's CMakeLists.txt
# includes this file; the test loads the ulva stand-in from beside itself.
zelk_test(sim_library_loader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test/sim_library_loader_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sim_library_loader.cpp
  DEPS simcore zelk_os_libs)
target_include_directories(sim_library_loader_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(sim_library_loader_test
  PRIVATE ZELK_TEST_ULVA_FILE_NAME="$<TARGET_FILE_NAME:ulva>")
add_dependencies(sim_library_loader_test ulva)
