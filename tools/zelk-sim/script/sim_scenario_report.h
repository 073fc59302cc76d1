#pragma once
// What one scenario run came to, for the people and tools reading it: the
// number of steps and of expectations, and every failed expectation with the
// file and line of its expect command. A failed expectation is also told on
// the error stream at once, as
//
//   FILE:LINE: expected the line: TEXT
//     the step at FILE:LINE (COMMAND) wrote N lines; the closest:
//       LINE ...
//
// and in the verbose detail every line of the step after the closest ones;
// the quiet detail tells nothing (the report still keeps it). The runner tells the report where each step is; the expectation
// commands tell it what they missed.
//
// Threads: used by the scenario thread only (expectations never run in a
// client's reaction).

#include <iosfwd>
#include <string>
#include <vector>

namespace zelksim {

// A line of a scenario file.
struct ScenarioLocation {
  std::string file;
  int line = 0;
};

// What an expectation looked for and did not find.
struct ExpectationMiss {
  std::string expected;              // one line: "the line: TEXT", "no line starting with: PREFIX", ...
  std::vector<std::string> nearTo;   // the texts the step's closest lines are chosen by
  std::vector<std::string> atFault;  // or the step's lines that made it fail (shown instead)
  // How atFault is headed: the lines an expect-count found too few of are
  // what it found, not lines at fault.
  std::string atFaultHeading = "at fault";
};

// A failed expectation or a usage error: where, what went wrong in one line,
// and the lines told after it (the step's closest lines).
struct ReportedProblem {
  ScenarioLocation at;
  std::string message;
  std::string detail;
};

class ScenarioReport {
public:
  enum class Detail { Quiet, Closest, EveryLine };

  ScenarioReport(std::ostream& errors, Detail detail);

  // Before each step of the scenario: where it is, its text, whether it
  // checks the step before it (every step but a check is what later
  // expectations look at).
  void beginStep(const ScenarioLocation& at, const std::string& command, bool check);
  void countExpectation() { ++mExpectations; }
  // An expectation of the current step failed; stepLines is the output it
  // looked at.
  void expectationFailed(const ExpectationMiss& miss, const std::vector<std::string>& stepLines);
  // A line that could not be used ended the scenario (its message is
  // already on the error stream).
  void usageError(const ScenarioLocation& at, const std::string& message);
  // A step did not finish within its time limit, which ended the scenario
  // (the message and its detail are already on the error stream).
  void stepTimedOut(const ScenarioLocation& at, const std::string& message, const std::string& detail);
  bool timedOut() const { return mTimedOut; }

  int steps() const { return mSteps; }
  int expectations() const { return mExpectations; }
  const std::vector<ReportedProblem>& failures() const { return mFailures; }
  // What stopped the run: usage errors, or a step out of time.
  const std::vector<ReportedProblem>& usageErrors() const { return mUsageErrors; }
  // "N steps, N expectations, N failed" (singular for 1).
  std::string summary() const;

private:
  std::string detailOf(const ExpectationMiss& miss, const std::vector<std::string>& stepLines) const;
  std::string linesShown(const std::string& heading, const std::vector<std::string>& lines) const;
  std::string checkedStep() const;

  std::ostream& mErrors;
  const Detail mDetail;
  ScenarioLocation mCurrent;
  bool mChecked = false;  // whether a step that is no check ran: the one expectations look at
  ScenarioLocation mCheckedAt;
  std::string mCheckedCommand;
  int mSteps = 0;
  int mExpectations = 0;
  std::vector<ReportedProblem> mFailures;
  std::vector<ReportedProblem> mUsageErrors;
  bool mTimedOut = false;
};

// "FILE:LINE".
std::string toString(const ScenarioLocation& at);
// COUNT and the noun, in the plural unless COUNT is 1: "1 line", "2 lines".
std::string counted(long long count, const std::string& noun);

}  // namespace zelksim
