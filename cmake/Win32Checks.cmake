# Checks of the 32-bit Windows build that look at its files rather than run
# them. Included at the end of the top-level CMakeLists.txt, when every target
# exists.

if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  return()
endif()

set(_zelk_check_exports ${CMAKE_SOURCE_DIR}/scripts/check-dll-exports)

# The checker itself must see extra exports: a stand-in exports all it has.
add_test(NAME win32.ExportCheckRejectsExtraExports
  COMMAND ${_zelk_check_exports} ${CMAKE_OBJDUMP} $<TARGET_FILE:ulva> ulva_initialise)
set_tests_properties(win32.ExportCheckRejectsExtraExports PROPERTIES WILL_FAIL TRUE)
zelk_test_kind(win32.ExportCheckRejectsExtraExports win32)

# The module host loads zelk.dll and looks up GetVardoModule, undecorated;
# the module exports nothing else.
add_test(NAME win32.ModuleExportsOnlyGetVardoModule
  COMMAND ${_zelk_check_exports} ${CMAKE_OBJDUMP} $<TARGET_FILE:zelk> GetVardoModule)
zelk_test_kind(win32.ModuleExportsOnlyGetVardoModule win32)
