// Fuzzes the simulator's reading of scenarios: the input is a scenario text,
// read whole as a run reads a file before its first line (byte-order mark,
// line ends, comments, " ; "), every line prepared by the command it names,
// nothing run. A line it cannot use must be a reported error; any exception,
// a crash or a sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "sim_command_registry.h"
#include "sim_commands.h"
#include "sim_scenario_parser.h"

namespace {

// The simulator's commands; no module is loaded, since nothing runs.
const zelksim::CommandRegistry& commands() { return zelksim::allCommands(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zelksim::ScenarioParser parser(commands());
  std::istringstream scenario(std::string(reinterpret_cast<const char*>(data), size));
  parser.parse("fuzz.zsc", scenario);
  return 0;
}
