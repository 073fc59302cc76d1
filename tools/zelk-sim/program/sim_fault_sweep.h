#pragma once
// The fault sweep of one scenario file (--sweep-faults FILE): the file runs
// once as it is, tallying every stand-in call it makes, and then once per
// call (per occurrence of a call's name, up to --sweep-limit, only the
// names --sweep-only selects) with exactly that call throwing once, each
// run in a process of its own against a fresh module. Each run that went
// wrong (sim_sweep_verdict.h) is reported on standard output as the line
//
//   fail-at FILE CALL#K
//
// and on standard error with what went wrong and the command that replays
// it (zelk-sim --fail-at CALL#K FILE).

#include <iosfwd>
#include <string>
#include <vector>

#include "sim_options.h"

namespace zelksim {

// Runs the sweep the options ask for (arguments: the program's own, argv[0]
// first); 0 when no run went wrong, 1 when one did, the status of the run
// without a failure when that one did not end as a scenario run ends (0 or
// 1).
int runFaultSweep(const Options& options, const std::vector<std::string>& arguments, std::ostream& out,
                  std::ostream& errors);

}  // namespace zelksim
