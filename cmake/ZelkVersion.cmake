# The project's one version, project(zelk VERSION ...) in the top-level
# CMakeLists.txt, in the Windows files: a version resource (file version,
# product name, description) in zelk.dll and zelk-sim.exe. (zelk-sim
# --version and the package config take PROJECT_VERSION directly.)
# Included at the end of the top-level CMakeLists.txt, when every target
# exists.

if(NOT WIN32)
  return()
endif()

enable_language(RC)

# zelk_version_resource(TARGET DESCRIPTION): compiles a version resource
# describing the target into it.
function(zelk_version_resource target description)
  set(ZELK_RC_TARGET ${target})
  set(ZELK_RC_DESCRIPTION ${description})
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "EXECUTABLE")
    set(ZELK_RC_FILE_TYPE VFT_APP)
  else()
    set(ZELK_RC_FILE_TYPE VFT_DLL)
  endif()
  set(_dir ${CMAKE_BINARY_DIR}/version-resources)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/win32/version.rc.in ${_dir}/${target}.rc.in @ONLY)
  file(GENERATE OUTPUT ${_dir}/${target}.rc INPUT ${_dir}/${target}.rc.in)
  target_sources(${target} PRIVATE ${_dir}/${target}.rc)

  add_test(NAME win32.VersionResource.${target}
    COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${target}> -DVERSION=${PROJECT_VERSION}
            "-DDESCRIPTION=${description}" -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZelkVersionResourceCheck.cmake)
  zelk_test_kind(win32.VersionResource.${target} win32)
endfunction()

zelk_version_resource(zelk "Zelk device status and device management module")
zelk_version_resource(zelk-sim "Zelk module host and engine simulator")
