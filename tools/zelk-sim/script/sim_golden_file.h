#pragma once
// A scenario file blessed with what its runs produced (--bless): the file's
// text with, after each step, expectations for the lines that step wrote
// that no expectation of the step expects yet.
//
// It records the steps of one run of the file (record() is the runner's step
// observer), in the exact form also the lines of the file's other runs
// (addRun()), and then writes the text back. The exact form (the default):
// - the lines no expectation of the step covers yet (sim_step_coverage.h)
//   are expected as often as every run wrote them: once by an expectation
//   of the line, N > 1 times by `expect-count N LINE` (or by N expectations
//   of the line where a count of the prefix would count other lines too);
// - then `expect-nothing-else`, also after a step that wrote nothing, so
//   that an extra or repeated line fails the file;
// - a step whose runs differed (a line written by some runs only, or more
//   often by some) gets what every run wrote and no expect-nothing-else,
//   and a comment that says so, so that the file passes however the module
//   goes there.
// The loose form is the presence-only form of one run:
// - every line of the file stays as it was (comments, blank lines, existing
//   expectations, line ends);
// - a step's new expectations go after the last expectation that follows
//   it (before the next step), or right after the step, indented like it;
// - one expectation per distinct line: a line written twice is expected
//   once, since an expectation looks at the whole step (loose form);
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

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim_command_registry.h"
#include "sim_scenario_runner.h"

namespace zelksim {

class GoldenFile {
public:
  enum class Form { Exact, Loose };
  // The lines each step of one run wrote, by the step's line number.
  using RunLines = std::map<int, std::vector<std::string>>;

  // TEXT: the file's contents as read.
  GoldenFile(std::string text, Form form);

  // The runner's step observer, for the run whose checks count.
  void record(const ScenarioRunner::StepRecord& step);
  // The lines of another run of the file (exact form).
  void addRun(RunLines run) { mOtherRuns.push_back(std::move(run)); }

  // The comment above what a step whose runs differed gets.
  static const char* const kRunsDifferedComment;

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
  // Whether every one of CHECKS holds there after BEFORE ran (whose lines an
  // expect-nothing-else among CHECKS counts as covered).
  static bool holdAfter(const std::vector<Action>& before, const std::vector<Action>& checks,
                        const std::vector<std::string>& output);

private:
  struct Step {
    ScenarioRunner::StepRecord record;
    std::vector<ScenarioRunner::StepRecord> checks;  // the checks that follow it
  };

  // The distinct lines of STEP that none of its checks expects yet, in order.
  static std::vector<std::string> unexpected(const Step& step);
  // The exact form's expectations for STEP.
  std::vector<std::string> exactExpectations(const Step& step) const;
  // Whether the file has the comment kRunsDifferedComment among its lines
  // of index FROM to before TO.
  bool notedAsDiffering(size_t from, size_t to) const;
  // Whether one of STEP's checks is an expect-nothing-else.
  bool endsExactly(const Step& step) const;
  static bool expects(const Action& check, const std::string& line, const std::vector<std::string>& output);
  static std::vector<std::string> uncoveredBy(const std::vector<Action>& checks, const std::vector<std::string>& output,
                                              bool& held);
  // Where each step's expectations go (the index of the file line they
  // follow) and what they are.
  std::vector<std::pair<size_t, std::vector<std::string>>> additions() const;

  const Form mForm;
  std::vector<RunLines> mOtherRuns;
  std::vector<std::string> mLines;  // without their '\n' ('\r' kept)
  bool mEndsWithNewline = false;
  std::vector<Step> mSteps;
  std::vector<int> mFailed;
};

}  // namespace zelksim
