#include "sim_planned_failure.h"

#include <map>
#include <ostream>

#include "sim_lifecycle_calls.h"
#include "simcore/call_plan.h"

namespace zelksim {
namespace {

constexpr const char* kMessage = "failed once by the fault sweep";

// The lifecycle steps in the order a host calls them, as the host command
// and the confirmation name them.
const std::pair<const char*, const char*> kSteps[] = {
    {"register", "registerModule"}, {"connect", "connectModule"},       {"prepare", "prepareModule"},
    {"stop", "stopModule"},         {"disconnect", "disconnectModule"}, {"terminate", "terminateModule"},
};

}  // namespace

PlannedFailure::PlannedFailure(const Options& options, SimContext& context, ScenarioRunner& runner)
    : mOptions(options), mContext(context) {
  const bool planned = options.failAtOccurrence > 0;
  if (!planned && options.childTally.empty()) return;
  if (planned) {
    simcore::planCallFailure(options.failAtName, options.failAtOccurrence, kMessage);
    runner.setStepRetry([this](const ScenarioStep&) { return retry(); });
  } else {
    simcore::countCalls();
  }
  runner.setStepObserver([this](const ScenarioRunner::StepRecord& step) { afterStep(step); });
}

void PlannedFailure::afterStep(const ScenarioRunner::StepRecord& step) {
  if (!mTally.struck && simcore::plannedFailuresStruck() > 0) {
    mTally.struck = true;
    mTally.struckLine = step.line;
  }
  if (!step.check) mTally.addStep(step.line, step.output);
}

// From the first step called more often than confirmed on to the step
// called last, so that the steps after a failed one that the host went on
// with are made again after it, in order.
std::string PlannedFailure::retry() {
  if (mRetried || !mTally.struck) return "";
  mRetried = true;
  const LifecycleCalls& lifecycle = mContext.state<LifecycleCalls>();
  const std::map<std::string, long long> calls = lifecycle.counts();
  const std::string last = lifecycle.last();
  std::string line;
  bool retrying = false;
  for (const auto& [word, operation] : kSteps) {
    const auto called = calls.find(operation);
    const auto confirmed = mTally.confirms.find(operation);
    const long long confirms = confirmed == mTally.confirms.end() ? 0 : confirmed->second;
    retrying = retrying || (called != calls.end() && called->second > confirms);
    if (retrying) line += std::string(line.empty() ? "host " : " ") + word;
    if (retrying && operation == last) break;
  }
  return line;
}

bool PlannedFailure::finish(std::ostream& errors) {
  if (mOptions.childTally.empty()) {
    if (mOptions.failAtOccurrence > 0 && simcore::plannedFailuresStruck() == 0) {
      errors << "zelk-sim: " << mOptions.scenarios.front() << ": call " << mOptions.failAtOccurrence << " of "
             << mOptions.failAtName << " never came" << std::endl;
    }
    return true;
  }
  mTally.calls = simcore::countedCalls();
  return writeRunTally(mTally, mOptions.childTally);
}

}  // namespace zelksim
