// main() of every test program of the Windows build, in place of gtest_main.
//
// Windows ends a process by first killing every other thread wherever it is
// and then running each DLL's teardown (static destructors) on the last one.
// The stand-ins' libraries keep event threads alive for the life of the
// process; one killed inside the thread library (while it starts, or while it
// takes or gives back a lock) leaves that lock held, and the teardown that
// needs it waits forever. A test program therefore ends, once its results are
// written, the way a host process ends: at once, without the teardown.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
  return result;  // not reached
}
