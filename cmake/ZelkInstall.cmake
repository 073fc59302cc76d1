# What `cmake --install` puts under the prefix, and the package config that
# lets another CMake project find_package(Zelk). Included at the end of the
# top-level CMakeLists.txt, when every target exists.
#
#   bin/                zelk-sim; on Windows also zelk.dll, the stand-in DLLs
#                       and the MinGW runtime DLLs they need
#   lib/                libzelk.so and the stand-ins (Windows: import libraries)
#   lib/cmake/Zelk/     ZelkConfig.cmake: Zelk::zelk, Zelk::tovi, ...
#   include/            the stand-ins' public headers and interfaces/
#   share/zelk/         scenarios/ and doc/
#
# Programs and libraries look for their libraries relative to themselves
# (RUNPATH $ORIGIN/../lib, set in the top-level CMakeLists.txt), so the
# installed tree can be moved.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Every platform library, in dependency order: the stand-ins registered in
# platform/CMakeLists.txt and what they build on.
get_property(_stand_ins GLOBAL PROPERTY ZELK_STAND_INS)
set(ZELK_PLATFORM_INSTALLED simcore pell activeobject vardo ${_stand_ins} registry)

set_target_properties(zelk_interfaces PROPERTIES EXPORT_NAME interfaces)
set_target_properties(zelk_platform PROPERTIES EXPORT_NAME platform)

install(TARGETS zelk ${ZELK_PLATFORM_INSTALLED} zelk_platform threadsafety zelk_interfaces zelk-sim
  EXPORT ZelkTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

foreach(_lib IN LISTS ZELK_PLATFORM_INSTALLED ITEMS threadsafety)
  get_target_property(_dir ${_lib} SOURCE_DIR)
  install(DIRECTORY ${_dir}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/interfaces/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development FILES_MATCHING PATTERN "*.h")

if(WIN32)
  install(FILES ${ZELK_MINGW_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()

set(ZELK_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/zelk)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenarios/ DESTINATION ${ZELK_SHARE_DIR}/scenarios
  COMPONENT runtime FILES_MATCHING PATTERN "*.zsc")

# The documentation: the project's README, its changes, the simulator's notes.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${ZELK_SHARE_DIR}/doc COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/tools/zelk-sim/README.md
  DESTINATION ${ZELK_SHARE_DIR}/doc RENAME zelk-sim.md COMPONENT runtime)

# The package config.
set(ZELK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zelk)
install(EXPORT ZelkTargets NAMESPACE Zelk:: DESTINATION ${ZELK_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZelkConfig.cmake.in
  ${CMAKE_BINARY_DIR}/ZelkConfig.cmake INSTALL_DESTINATION ${ZELK_CMAKE_DIR})
# Before 1.0 a minor version may change the interfaces.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZelkConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ZelkConfig.cmake ${CMAKE_BINARY_DIR}/ZelkConfigVersion.cmake
  DESTINATION ${ZELK_CMAKE_DIR} COMPONENT development)

# The installed tree as another project uses it. The consumer is built
# without the sanitizers or coverage instrumentation the libraries may have,
# so it runs on the plain build only.
if(NOT CMAKE_CROSSCOMPILING AND NOT ZELK_SANITIZE AND NOT ZELK_COVERAGE)
  add_test(NAME install.ConsumerBuildsAgainstInstalledTree
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_BINARY_DIR}/install-test
            -DCONSUMER=${CMAKE_CURRENT_LIST_DIR}/consumer -DGENERATOR=${CMAKE_GENERATOR}
            -DCXX=${CMAKE_CXX_COMPILER} -DBUILD_TYPE=${CMAKE_BUILD_TYPE} -DREADELF=${CMAKE_READELF}
            -P ${CMAKE_CURRENT_LIST_DIR}/ZelkConsumerTest.cmake)
  zelk_test_kind(install.ConsumerBuildsAgainstInstalledTree program TIMEOUT 900)
endif()
