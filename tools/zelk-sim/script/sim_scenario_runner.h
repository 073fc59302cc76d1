#pragma once
// Runs scenarios: each line is one step. A scenario file is read and every
// step of it prepared first (sim_scenario_parser.h), so that a file with a
// line that does not parse runs nothing; then each step is echoed, its
// commands run back to back, the runner waits until the module is quiet and
// flushes the transcript. The prompt reads, prepares and runs one line at a
// time.
//
// When the context keeps a report, the runner tells it where each step is,
// counts the expectations run and records the usage errors.
//
// With a time limit, a step that is not quiet in time stops its scenario:
// "SOURCE:LINE: the step did not finish within N s" and the step's last line
// go to the error stream and to the report, and the run ends without waiting
// for the step's work (which may never end). At the prompt such a step, or
// one whose wait was cancelled, is reported and the next line is read.
//
// A contract failure abandons the rest of its command silently (its contract
// line is already out); any other exception escaping a command becomes an
// "error" line. A usage error stops a scenario; at the prompt it is reported
// and the next line is read.
//
// Threads: used by the scenario thread only.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim_command_registry.h"
#include "sim_context.h"
#include "sim_line_reader.h"
#include "sim_scenario_parser.h"
#include "sim_step_time_limit.h"

namespace zelksim {

class ScenarioRunner {
public:
  ScenarioRunner(const CommandRegistry& registry, SimContext& context, std::function<void()> waitQuiet,
                 std::ostream& errors);

  // The whole stream (read to its end before anything runs), then its steps;
  // false after a usage error. Every line that does not parse is reported on
  // the error stream as "SOURCE:LINE: MESSAGE", and then nothing runs; a
  // usage error found while a step runs is reported so and ends the run.
  bool run(const std::string& source, std::istream& in);

  // The prompt: one command line at a time from READER, until the end of its
  // input or quit (or exit); help and help COMMAND show their text on the
  // console (PromptCommands). A mistake is reported and the next line read;
  // false when the last line read was one (a later line that ran or was
  // answered corrects it).
  bool runInteractive(LineReader& reader, std::ostream& console);

  // Prepares every command of one scenario line, as a run does first, but
  // runs none of them. Throws UsageError for a line that does not parse.
  void checkLine(const std::string& line) const;

  // What one step of a scenario file did, for an observer (--bless): its line
  // number, whether it is a check, the checks it prepared (none for a step
  // that is no check; an observer may run them again on other lines), and
  // the output its checks look at (for a step that is no check, its own).
  struct StepRecord {
    int line;
    bool check;
    std::vector<Action> checks;
    std::vector<std::string> output;
  };
  using StepObserver = std::function<void(const StepRecord&)>;
  // Called by run() after each step that ran without a usage error.
  void setStepObserver(StepObserver observer) { mStepObserver = std::move(observer); }

  // Asked by run() after each step that ran without a usage error: a line
  // to run at once after it as a step of the same line number, or "" for
  // none (a run with a failing stand-in call retries the lifecycle steps
  // that the failure left unconfirmed, as a host does). Not asked again
  // after that step.
  using StepRetry = std::function<std::string(const ScenarioStep& step)>;
  void setStepRetry(StepRetry retry) { mStepRetry = std::move(retry); }
  // From here on each step waits for quiet through LIMIT, instead of the
  // wait the runner was made with.
  void setTimeLimit(const StepTimeLimit& limit) { mTimeLimit = limit; }
  // Whether a step did not become quiet within its limit: its work may be
  // going on still, so nothing may wait for quiet after it.
  bool timedOut() const { return mTimedOut; }
  // Whether a step's wait was cancelled at the prompt: its work may be going
  // on still.
  bool waitCancelled() const { return mWaitCancelled; }

private:
  // Runs one prepared step written at SOURCE:LINE. Throws UsageError.
  void runStep(const std::string& source, const ScenarioStep& step);
  // Runs one command; only a usage error escapes.
  void runCommand(const Action& action);
  // Writes each error on the error stream; true when there was none.
  bool reportErrors(const std::vector<std::string>& errors) const;
  // Waits for the step's work; throws StepStopped when it did not end.
  void waitForStep();

  const CommandRegistry& mRegistry;
  const ScenarioParser mParser;
  SimContext& mContext;
  const std::function<void()> mWaitQuiet;
  std::ostream& mErrors;
  StepObserver mStepObserver;
  StepRetry mStepRetry;
  std::optional<StepTimeLimit> mTimeLimit;
  bool mTimedOut = false;
  bool mWaitCancelled = false;
};

}  // namespace zelksim
