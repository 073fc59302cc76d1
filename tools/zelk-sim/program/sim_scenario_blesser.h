#pragma once
// --bless for one scenario file: runs it, and when every expectation it
// already has held, writes it back with the expectations its run calls for
// (sim_golden_file.h). The file is replaced at once: the new text goes to a
// file beside it, which is then renamed over it, so that a failure on the
// way leaves the file as it was.
//
// Threads: the scenario thread only.

#include <iosfwd>
#include <string>

#include "sim_scenario_runner.h"

namespace zelksim {

class ScenarioBlesser {
public:
  // False after a usage error of the file, or when it cannot be read or
  // written (the reason is on ERRORS). A file whose expectations did not all
  // hold is left as it was and reported on ERRORS, which is no usage error
  // (the run's failed expectations give its exit status).
  static bool bless(ScenarioRunner& runner, const std::string& path, std::ostream& errors);

private:
  static bool read(const std::string& path, std::string& text);
  static bool replace(const std::string& path, const std::string& text, std::string& problem);
};

}  // namespace zelksim
