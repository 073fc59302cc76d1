/*
 * Waits for quiet in slices, so that between two of them a raised cancel flag or a passed deadline
 * can end the wait.
 */
#include "sim_step_time_limit.h"

#include <algorithm>

#include "simcore/work_tracker.h"

namespace zelksim {
namespace {

// How often a wait that can be cancelled looks at its flag.
constexpr std::chrono::milliseconds kCancelLook{50};

}  // namespace

StepTimeLimit::Outcome StepTimeLimit::waitQuiet() const {
  if (mCancel == nullptr && mSeconds == 0) {
    simcore::waitQuiet();
    return Outcome::Quiet;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(mSeconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::chrono::milliseconds slice = mCancel != nullptr ? kCancelLook : left;
    // With 0 seconds the deadline is already past and must not shorten the slice; with 1 s, 980 ms
    // in, 50 ms becomes 20.
    if (mSeconds > 0 && left < slice) slice = left;
    // The time left may have gone negative, hence the floor of 0. Quiet is tested first, so it
    // wins over a cancel or timeout.
    if (simcore::waitQuietFor(std::max(slice, std::chrono::milliseconds(0)))) return Outcome::Quiet;
    if (mCancel != nullptr && mCancel->exchange(false)) return Outcome::Cancelled;
    if (mSeconds > 0 && std::chrono::steady_clock::now() >= deadline) return Outcome::TimedOut;
  }
}

std::string StepTimeLimit::message() const {
  return "the step did not finish within " + std::to_string(mSeconds) + " s";
}

}  // namespace zelksim
