#pragma once
// What the run of one scenario file came to: its exit status, its counts and
// its problems. A file run in a process of its own hands its result to the
// parent as a JSON file (writeFileResult, readFileResult).

#include <string>
#include <vector>

#include "sim_scenario_report.h"

namespace zelksim {

// The lines one step of a file wrote, by the step's line number.
struct StepOutput {
  int line = 0;
  std::vector<std::string> lines;
};

struct FileResult {
  std::string file;
  int status = 0;  // as the program's exit status: 0, 1 (an expect failed), 2 (a usage error), ...
  int steps = 0;
  int expectations = 0;
  double seconds = 0;
  std::vector<ReportedProblem> failures;  // failed expectations
  std::vector<ReportedProblem> errors;    // what stopped the run (line 0: no line of the file)
  std::vector<StepOutput> outputs;        // each step's lines, kept for a blessing only
  bool notRun = false;                    // an interruption kept it from starting (errors say so)

  // "FILE: N steps, N expectations, N failed", and where it stopped or
  // that it did not run.
  std::string summary() const;
};

// The worse of two exit statuses: 0 < 1 < 2 < 3 (a sanitizer's report) < 4
// (a step out of time) < any other (a process that crashed or was
// interrupted).
int worseStatus(int a, int b);

// The status of a child that wrote its result: the process's own, unless
// that is a crash's (not 0 to 4) while the result says how the run ended.
// The child writes its result, final status included, as the last thing
// before it ends itself at once (no destructor, no library teardown runs
// then), so a crash after it is the system's, not the run's: Wine now and
// then crashes so while a process with threads ends.
int settledStatus(int processStatus, int resultStatus);

// The result of a file whose process ended (with PROCESS_STATUS) without
// writing its result: it did not finish its run, so it never counts as
// passed, even after status 0; an interruption (signal number INTERRUPTION,
// 0 for none) ended it when there was one.
FileResult unreportedResult(const std::string& file, int processStatus, int interruption);

// Writes the result as JSON to the file at path; false when it cannot.
bool writeFileResult(const FileResult& result, const std::string& path);
// Reads what writeFileResult wrote; false when the file is missing or not
// such a result.
bool readFileResult(const std::string& path, FileResult& result);

}  // namespace zelksim
