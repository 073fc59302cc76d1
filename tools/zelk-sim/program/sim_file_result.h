#pragma once
// What the run of one scenario file came to: its exit status, its counts and
// its problems. A file run in a process of its own hands its result to the
// parent as a JSON file (writeFileResult, readFileResult).

#include <string>
#include <vector>

#include "sim_scenario_report.h"

namespace zelksim {

struct FileResult {
  std::string file;
  int status = 0;  // as the program's exit status: 0, 1 (an expect failed), 2 (a usage error), ...
  int steps = 0;
  int expectations = 0;
  double seconds = 0;
  std::vector<ReportedProblem> failures;  // failed expectations
  std::vector<ReportedProblem> errors;    // what stopped the run (line 0: no line of the file)

  // "FILE: N steps, N expectations, N failed", and where it stopped or
  // that it did not run.
  std::string summary() const;
};

// The worse of two exit statuses: 0 < 1 < 2 < 3 (a sanitizer's report) < any
// other (a process that crashed).
int worseStatus(int a, int b);

// The status of a child that wrote its result: the process's own, unless
// that is a crash's (not 0 to 3) while the result says how the run ended.
// The child writes its result, final status included, as the last thing
// before it ends itself at once (no destructor, no library teardown runs
// then), so a crash after it is the system's, not the run's: Wine now and
// then crashes so while a process with threads ends.
int settledStatus(int processStatus, int resultStatus);

// Writes the result as JSON to the file at path; false when it cannot.
bool writeFileResult(const FileResult& result, const std::string& path);
// Reads what writeFileResult wrote; false when the file is missing or not
// such a result.
bool readFileResult(const std::string& path, FileResult& result);

}  // namespace zelksim
