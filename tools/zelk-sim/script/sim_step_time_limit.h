#pragma once
// How long a step may take to become quiet (--timeout), and the wait for
// quiet that keeps to it. A step that is not quiet by then never ends by
// itself (two reactions that trigger each other, a module that loops): the
// runner stops its scenario there instead of waiting for ever. A wait can
// also be cancelled from outside (Ctrl-C at the prompt).
//
// Threads: waitQuiet on the scenario thread; the cancel flag may be set
// from any thread or a signal handler.

#include <atomic>
#include <chrono>
#include <string>

namespace zelksim {

class StepTimeLimit {
public:
  enum class Outcome { Quiet, TimedOut, Cancelled };

  // No limit.
  StepTimeLimit() = default;
  // SECONDS 0: no limit.
  explicit StepTimeLimit(int seconds) : mSeconds(seconds) {}

  int seconds() const { return mSeconds; }
  // A wait that CANCEL, when set, ends early; null: none can.
  void setCancel(std::atomic<bool>* cancel) { mCancel = cancel; }

  // Waits until every queue of the process is quiet (simcore's work
  // tracker), for at most the limit. A cancel seen ends the wait and is
  // taken back, so that the next wait runs in full.
  Outcome waitQuiet() const;

  // "the step did not finish within N s".
  std::string message() const;

private:
  int mSeconds = 0;
  std::atomic<bool>* mCancel = nullptr;
};

}  // namespace zelksim
