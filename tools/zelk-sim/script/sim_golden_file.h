#pragma once
// A scenario file blessed with what its run produced (--bless): the file's
// text with, after each step, an expectation for every line that step wrote
// that no expectation of the step expects yet.
//
// It records the steps of one run of the file (record() is the runner's step
// observer) and then writes the text back:
// - every line of the file stays as it was (comments, blank lines, existing
//   expectations, line ends);
// - a step's new expectations go after the last expectation that follows
//   it (before the next step), or right after the step, indented like it;
// - one expectation per distinct line: a line written twice is expected
//   once, since an expectation looks at the whole step;
// - a line is already expected when one of the step's expectations is about
//   it or needs it: an expect equal to it, an expect-match matching it, a
//   line an expect-count counts, either side of an expect-before (an
//   expect-not expects nothing); so blessing a blessed file again adds
//   nothing new for the same lines;
// - a line with values that differ from run to run (an engine session
//   identifier's four numbers, a session identifier's UUID text) or from
//   compiler to compiler (a type's name in the compiler's mangled spelling)
//   is expected by an expect-match with a pattern for those values; so is a
//   line that a
//   plain expect could not give back exactly (blanks at its ends, a " ; "
//   outside quotes).
//
// Threads: the scenario thread only.

#include <string>
#include <utility>
#include <vector>

#include "sim_command_registry.h"
#include "sim_scenario_runner.h"

namespace zelksim {

class GoldenFile {
public:
  // TEXT: the file's contents as read.
  explicit GoldenFile(std::string text);

  // The runner's step observer.
  void record(const ScenarioRunner::StepRecord& step);

  // The line numbers of checks that did not hold in the recorded run (and of
  // steps with an expectation joined to their commands that failed); a file
  // with any is not to be written back.
  std::vector<int> failedChecks() const;
  // The text with the expectations added, and how many were added.
  std::string blessed() const;
  int added() const;

  // The expectation for one transcript line.
  static std::string expectationFor(const std::string& line);
  // Whether every one of CHECKS holds on a step whose output is OUTPUT.
  static bool hold(const std::vector<Action>& checks, const std::vector<std::string>& output);

private:
  struct Step {
    ScenarioRunner::StepRecord record;
    std::vector<ScenarioRunner::StepRecord> checks;  // the checks that follow it
  };

  // The distinct lines of STEP that none of its checks expects yet, in order.
  static std::vector<std::string> unexpected(const Step& step);
  static bool expects(const Action& check, const std::string& line, const std::vector<std::string>& output);
  // Where each step's expectations go (the index of the file line they
  // follow) and what they are.
  std::vector<std::pair<size_t, std::vector<std::string>>> additions() const;

  std::vector<std::string> mLines;  // without their '\n' ('\r' kept)
  bool mEndsWithNewline = false;
  std::vector<Step> mSteps;
  std::vector<int> mFailed;
};

}  // namespace zelksim
