#pragma once
// Whether a run of a fault sweep, in which one stand-in call threw once,
// went wrong, judged against the run of the same file in which none did.
// Expectations are not judged (a failure changes what a scenario sees); a
// run goes wrong when it crashed, a sanitizer reported a fault, a step did
// not finish in time (a hang, a deadlock), a step delivered a client line
// twice that the run without the failure delivered once in that step, or a
// lifecycle step was confirmed fewer times by the end (the failed host step
// was repeated once). A run that a usage error stopped (a scenario line
// that needs what the failure kept from it) is judged by its status only.

#include <string>
#include <vector>

#include "sim_run_tally.h"

namespace zelksim {

struct SweptRun {
  int status = 0;         // the child's exit status
  bool reported = false;  // whether it wrote its tally
  RunTally tally;
};

// What went wrong, one sentence each, naming lines of FILE; empty when
// nothing did.
std::vector<std::string> sweepFindings(const std::string& file, const RunTally& unfaulted, const SweptRun& run);

}  // namespace zelksim
