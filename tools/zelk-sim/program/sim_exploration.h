#pragma once
// An exploration (--explore N): each scenario file run first under the
// default order of the controlled scheduler, then up to N times under the
// strategy (random or pct), run I with seed SEED + I, each run in a process
// of its own, until one fails. A run fails when its status is not 0 (an
// expectation, a deadlock, a usage error, a sanitizer's report, a time
// limit, a crash) or when it wrote a diag, contract or error line that the
// run under the default order did not write. A failing run's schedule is
// shrunk: its decisions that differ from the default order are taken out
// one at a time for as long as the run still fails. The shrunk run's
// transcript is then printed, its reason told on standard error, and the
// line
//
//   schedule FILE SCHEDULE
//
// ends standard output; `zelk-sim --schedule SCHEDULE FILE` replays it.

#include <iosfwd>
#include <string>
#include <vector>

#include "sim_options.h"

namespace zelksim {

// 0 when no run failed; else the status of the failing run (a deadlock: 1).
int runExploration(const Options& options, const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& errors);

}  // namespace zelksim
