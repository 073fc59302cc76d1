#pragma once
// The text of a schedule (simcore/schedule.h: "N:T,...", "-" for none) as
// its decisions, and those decisions by the steps they fall in, for
// shrinking a failing schedule.
//
// Threads: any.

#include <cstddef>
#include <string>
#include <vector>

namespace zelksim {

// The decisions of SCHEDULE ("N:T" each), none for "-".
std::vector<std::string> decisionsOf(const std::string& schedule);
// The schedule of DECISIONS, "-" for none.
std::string scheduleOf(const std::vector<std::string>& decisions);

// The step that DECISION "N:T" falls in, by the decisions with a choice of
// each step (STEPS); STEPS.size() past the last.
size_t stepOf(const std::string& decision, const std::vector<long long>& steps);

// DECISIONS of a run that had STEPS decisions in each step, without those of
// the steps before FIRST, and the others renumbered for a run in which those
// steps take the default order and so have the decisions they had in it,
// DEFAULT_STEPS.
std::vector<std::string> fromStep(const std::vector<std::string>& decisions, size_t first,
                                  const std::vector<long long>& steps, const std::vector<long long>& defaultSteps);

}  // namespace zelksim
