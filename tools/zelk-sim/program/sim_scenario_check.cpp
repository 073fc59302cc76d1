/*
 * Parses scenarios against the full set of commands and writes each parse error out, with no
 * runner or module involved.
 */
#include "sim_scenario_check.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "sim_command_registry.h"
#include "sim_commands.h"
#include "sim_demo.h"
#include "sim_scenario_parser.h"

namespace zelksim {
namespace {

// The errors of one scenario; false when there was any.
bool report(const ParsedScenario& parsed, std::ostream& errors) {
  for (const std::string& error : parsed.errors) errors << error << '\n';
  return parsed.errors.empty();
}

}  // namespace

bool checkScenarios(const std::vector<std::string>& scenarios, std::istream& standardInput, std::ostream& errors) {
  CommandRegistry registry;
  registerAllCommands(registry);
  const ScenarioParser parser(registry);
  if (scenarios.empty()) {
    std::istringstream demo(demoScenario());
    return report(parser.parse("demo.zsc (built in)", demo), errors);
  }
  bool clean = true;
  for (const std::string& scenario : scenarios) {
    if (scenario == "-") {
      // The report call stands left of && so that it runs even when an earlier scenario had
      // errors; the other way round, later errors would go untold.
      clean = report(parser.parse("<stdin>", standardInput), errors) && clean;
      continue;
    }
    std::error_code error;
    std::ifstream file(scenario);
    // The directory test is needed because some platforms let a directory be opened for reading.
    // The error_code overload reports failure without throwing.
    if (!file || std::filesystem::is_directory(scenario, error)) {
      errors << "zelk-sim: cannot read " << scenario << '\n';
      clean = false;
      continue;
    }
    clean = report(parser.parse(scenario, file), errors) && clean;
  }
  errors << std::flush;
  return clean;
}

}  // namespace zelksim
