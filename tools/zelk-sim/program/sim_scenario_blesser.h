#pragma once
// --bless for one scenario file: runs it, in the exact form also runs it
// again (each time against a fresh module, in a process of its own), and
// when every expectation it already has held, writes it back with the
// expectations its runs call for (sim_golden_file.h). The file is replaced at once: the new text goes to a
// file beside it, which is then renamed over it, so that a failure on the
// way leaves the file as it was.
//
// Threads: the scenario thread only.

#include <functional>
#include <iosfwd>
#include <string>

#include "sim_golden_file.h"
#include "sim_scenario_runner.h"

namespace zelksim {

class ScenarioBlesser {
public:
  // False after a usage error of the file, or when it cannot be read or
  // written (the reason is on ERRORS). A file whose expectations did not all
  // hold is left as it was and reported on ERRORS, which is no usage error
  // (the run's failed expectations give its exit status).
  struct Runs {
    GoldenFile::Form form = GoldenFile::Form::Exact;
    int count = 1;  // the runs the exact form looks at, this process's first
    // Runs the file once more for its lines; false (the reason on the
    // error stream) when the run did not end as a run of it can.
    std::function<bool(GoldenFile::RunLines&)> runAgain;
  };
  static bool bless(ScenarioRunner& runner, const std::string& path, const Runs& runs, std::ostream& errors);

private:
  static bool read(const std::string& path, std::string& text);
  static bool replace(const std::string& path, const std::string& text, std::string& problem);
};

}  // namespace zelksim
