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

}  // namespace zelksim
