#pragma once
// Runs a program as a child process and waits for it: the simulator's only
// file that starts processes (posix_spawn on POSIX, CreateProcess on
// Windows). The arguments reach the child as they are, without a shell; the
// child shares the standard streams.

#include <string>
#include <vector>

namespace zelksim {

// The child's exit status; on POSIX, 128 + N for a child ended by signal N,
// as shells tell it. Throws std::runtime_error when the child cannot start.
int runChildProcess(const std::string& program, const std::vector<std::string>& arguments);

// From now on an interruption of this process (SIGINT, SIGTERM; on Windows
// a console's Ctrl-C, Ctrl-Break or close) ends the child that runs, if
// any, and is remembered instead of ending this process, so that it can
// report what its children did.
void catchInterrupts();
// The signal number of the interruption caught (on Windows 2 for Ctrl-C or
// Ctrl-Break, 1 for a console that closes); 0 while there was none.
int interruption();
// This process has reported what it had to after an interruption: a
// console that closes may end it now (Windows waits for this a few
// seconds; elsewhere nothing waits).
void interruptionReported();

}  // namespace zelksim
