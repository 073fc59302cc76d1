#pragma once
// The calls the module makes into the stand-ins, counted by name, and one of
// them planned to fail: what a fault sweep of a scenario needs. Every call
// that a stand-in's failure book looks at (every operation a stand-in can
// make fail) passes through countCall. While counting is on, each is counted
// under its name, and the planned call, the OCCURRENCE-th one of its name,
// throws once; the calls before and after it behave as they would have.
//
// A call's name is its record's kind, actor words and operation joined by
// '.': "engine.getEiItem", "tovi.tray.Connect", "cross.printer.connect".
//
// Threads: every function may be called from any thread.

#include <optional>
#include <string>
#include <vector>

#include "simcore/record.h"

namespace simcore {

std::string callName(const Record& call);

// Counting on from now on, without a planned failure.
void countCalls();
// Counting on, and the OCCURRENCE-th call (1 is the first) named NAME throws
// std::runtime_error(MESSAGE), once.
void planCallFailure(const std::string& name, long long occurrence, const std::string& message);

struct CountedCall {
  std::string name;
  long long count;
};
// Every name called since counting began, with its number of calls, in the
// order of each name's first call.
std::vector<CountedCall> countedCalls();
// How often the planned failure struck so far (0 or 1).
long long plannedFailuresStruck();
// Counting off, the counts and the plan gone.
void resetCallPlan();

// Counts CALL while counting is on; the planned failure's message when CALL
// is the planned call, else nothing.
std::optional<std::string> countCall(const Record& call);

}  // namespace simcore
