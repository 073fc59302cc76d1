// Fuzzes the simulator's reading of scenario lines: the input is a scenario
// text, and each of its lines is prepared by every command the simulator has,
// as before it runs, without running anything. A line it cannot use must be
// a usage error; any other exception, a crash or a sanitizer report is a
// finding.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "sim_command_registry.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_scenario_runner.h"
#include "sim_transcript.h"
#include "sim_usage_error.h"

namespace {

// The simulator's commands over a transcript that goes nowhere; no module
// is loaded, since nothing runs.
struct Simulator {
  Simulator() { zelksim::registerAllCommands(registry); }

  std::ostringstream out;
  std::ostringstream errors;
  zelksim::Transcript transcript{out, zelksim::Transcript::Format::Text};
  zelksim::SimContext context{transcript, nullptr};
  zelksim::CommandRegistry registry;
  zelksim::ScenarioRunner runner{registry, context, [] {}, errors};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Simulator simulator;
  std::istringstream scenario(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(scenario, line);) {
    try {
      simulator.runner.checkLine(line);
    } catch (const zelksim::UsageError&) {
    }
  }
  return 0;
}
