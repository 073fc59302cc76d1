# zelk_os_libs: the system libraries behind the project's OS-specific files.
# Windows: bcrypt (Boost.Uuid's random generator draws from it). POSIX: the
# dynamic loader (dlopen) where it is a library of its own.

add_library(zelk_os_libs INTERFACE)
if(WIN32)
  # ws2_32, mswsock: the sockets of the simulator's panel server (Boost.Asio).
  target_link_libraries(zelk_os_libs INTERFACE bcrypt ws2_32 mswsock)
else()
  target_link_libraries(zelk_os_libs INTERFACE ${CMAKE_DL_LIBS})
endif()
