# Cross build for 32-bit Windows with Debian's MinGW-w64 toolchain, POSIX
# thread model (std::thread and std::mutex need it).
#
#   cmake -S . -B build-win32 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake
#
# Host packages: g++-mingw-w64-i686-posix, wine, wine32 (scripts/install-win32-deps).
# What the project itself does differently for this target is in
# cmake/ZelkWin32.cmake.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZELK_MINGW_TRIPLET i686-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${ZELK_MINGW_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZELK_MINGW_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZELK_MINGW_TRIPLET}-windres)
find_program(CMAKE_OBJDUMP NAMES ${ZELK_MINGW_TRIPLET}-objdump)

# Libraries, headers and packages come from the target's sysroot only; host
# programs (the build tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZELK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
