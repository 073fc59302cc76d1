# The packages (CPack), built by `make package` (Linux) and `make
# package-win32` (Windows):
#   Linux    zelk-VERSION-linux-ARCH.tar.gz: the installed tree (cmake/ZelkInstall.cmake)
#   Windows  zelk-VERSION-win32.zip: a folder a tester unpacks and runs the demo
#            in (zelk-sim.exe scenarios\demo.zsc): the programs and every DLL
#            side by side, the scenarios, the documentation and a README.
# Included after cmake/ZelkInstall.cmake.

set(CPACK_PACKAGE_NAME zelk)
set(CPACK_PACKAGE_VENDOR "Zelk project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Zelk device status module, platform stand-ins and simulator")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(WIN32)
  set(ZELK_PACKAGE_NAME zelk-${PROJECT_VERSION}-win32)
else()
  set(ZELK_PACKAGE_NAME zelk-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME ${ZELK_PACKAGE_NAME})

if(WIN32)
  # The testers' folder: the component "tester", installed only into the ZIP.
  set(_tester COMPONENT tester EXCLUDE_FROM_ALL)
  install(TARGETS zelk ${ZELK_PLATFORM_INSTALLED} zelk-sim RUNTIME DESTINATION . ${_tester})
  install(FILES ${ZELK_MINGW_RUNTIME_DLLS} DESTINATION . ${_tester})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenarios/ DESTINATION scenarios ${_tester}
    FILES_MATCHING PATTERN "*.zsc")
  install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION docs ${_tester})
  install(FILES ${CMAKE_SOURCE_DIR}/tools/zelk-sim/README.md DESTINATION docs RENAME zelk-sim.md ${_tester})
  install(FILES ${CMAKE_SOURCE_DIR}/docs/scenario-language.md DESTINATION docs ${_tester})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/README-win32.txt.in ${CMAKE_BINARY_DIR}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION . ${_tester})

  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL tester)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_ARCHIVE_FILE_NAME ${ZELK_PACKAGE_NAME})
else()
  set(CPACK_GENERATOR TGZ)
endif()

include(CPack)

# The Windows ZIP as a tester gets it: built, unpacked into an empty folder
# (win32.PackageUnpacks), and the demo run from there under Wine
# (win32.PackageRunsDemo), where only the ZIP's DLLs are at hand: a missing one
# fails the run.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(_work ${CMAKE_BINARY_DIR}/package-test)
  set(_unpacked ${_work}/unpacked/${ZELK_PACKAGE_NAME})
  add_test(NAME win32.PackageUnpacks
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DCPACK=${CMAKE_CPACK_COMMAND} -DWORK=${_work}
            -DPACKAGE=${ZELK_PACKAGE_NAME} -P ${CMAKE_CURRENT_LIST_DIR}/ZelkPackageUnpack.cmake)
  set_tests_properties(win32.PackageUnpacks PROPERTIES FIXTURES_SETUP zelk_package)
  zelk_test_kind(win32.PackageUnpacks win32)
  add_test(NAME win32.PackageRunsDemo
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${_unpacked}/zelk-sim.exe scenarios\\demo.zsc
    WORKING_DIRECTORY ${_unpacked})
  set_tests_properties(win32.PackageRunsDemo PROPERTIES FIXTURES_REQUIRED zelk_package)
  zelk_test_kind(win32.PackageRunsDemo win32)
endif()
