#pragma once
// A run in this process in which one stand-in call fails once (--fail-at),
// or a run of a fault sweep that tallies what it did (--child-tally), or
// both: sets the call plan up (simcore/call_plan.h), counts each step's
// lines into the run's tally and, after the step in which the failure
// struck, retries once the first lifecycle step that the host's commands
// called more often than the module confirmed it and the steps after it up
// to the one called last, as a host retries a step that failed and what
// it went on with (the retry is a step of its own, "host register connect",
// with the line of the step it follows).
//
// Threads: the scenario thread.

#include <iosfwd>
#include <string>

#include "sim_context.h"
#include "sim_options.h"
#include "sim_run_tally.h"
#include "sim_scenario_runner.h"

namespace zelksim {

class PlannedFailure {
public:
  // Does nothing for options that ask for neither.
  PlannedFailure(const Options& options, SimContext& context, ScenarioRunner& runner);
  PlannedFailure(const PlannedFailure&) = delete;
  PlannedFailure& operator=(const PlannedFailure&) = delete;

  // After the run: writes the tally, when one is asked for (false when it
  // cannot be written); outside a sweep, tells ERRORS when the planned
  // call never came.
  bool finish(std::ostream& errors);

private:
  void afterStep(const ScenarioRunner::StepRecord& step);
  // The host line that retries the unconfirmed steps, or "".
  std::string retry();

  const Options& mOptions;
  SimContext& mContext;
  RunTally mTally;
  bool mRetried = false;
};

}  // namespace zelksim
