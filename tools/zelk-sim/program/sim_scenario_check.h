#pragma once
// zelk-sim --check: every scenario read and every line prepared, as a run
// does before its first line, and nothing run. No module is loaded and no
// stand-in is started, so a scenario can be checked anywhere.

#include <iosfwd>
#include <string>
#include <vector>

namespace zelksim {

// Checks each scenario in turn ("-" is standard input; none: the built-in
// demo) and writes every line that does not parse, and every file that
// cannot be read, on ERRORS. True when there was none.
bool checkScenarios(const std::vector<std::string>& scenarios, std::istream& standardInput, std::ostream& errors);

}  // namespace zelksim
