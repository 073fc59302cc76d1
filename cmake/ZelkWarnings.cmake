# The warnings every target of the project's own code is built with, all of
# them errors (applied by zelk_defaults, cmake/ZelkTargets.cmake). Code of
# other projects built inside ours (GoogleTest in the Windows build) keeps
# its own settings.

set(ZELK_WARNINGS -Wall -Wextra -Werror -Wshadow -Wnon-virtual-dtor -Wold-style-cast)

# ZELK_THREAD_SAFETY: Clang's thread-safety analysis of the annotations,
# errors like every warning of the project's targets.
option(ZELK_THREAD_SAFETY "Check the thread-safety annotations (Clang only)" OFF)
if(ZELK_THREAD_SAFETY)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZELK_THREAD_SAFETY needs Clang, not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  add_compile_options(-Wthread-safety)
endif()
