#pragma once
// Runs this program once more as a child process, as the drivers of
// separate runs, sweeps and exploring do for each run.
//
// Threads: the calling thread only.

#include <ostream>
#include <string>
#include <vector>

namespace zelksim {

// The child's exit status. What this process wrote so far is flushed first,
// since the child writes to the same streams; a child that cannot start is
// told on ERRORS and counts as a usage error (status 2).
int runSelfAsChild(const std::vector<std::string>& arguments, std::ostream& errors);

}  // namespace zelksim
