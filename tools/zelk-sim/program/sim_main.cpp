// zelk-sim: the module host and engine simulator (docs/scenario-language.md).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "pell/contract.h"
#include "pell/trace.h"
#include "sim_commands.h"
#include "sim_context.h"
#include "sim_demo.h"
#include "sim_library_loader.h"
#include "sim_module_host.h"
#include "sim_options.h"
#include "sim_platform_sinks.h"
#include "sim_prompt_reader.h"
#include "sim_sanitizer_check.h"
#include "sim_scenario_blesser.h"
#include "sim_scenario_check.h"
#include "sim_scenario_runner.h"
#include "sim_transcript.h"
#include "sim_usage_error.h"
#include "simcore/thread_label.h"

namespace {

constexpr int kOk = 0;
constexpr int kExpectFailed = 1;
constexpr int kUsage = 2;
// Only in a sanitizer build: a sanitizer reported a fault (the report is on
// standard error).
constexpr int kSanitizerReport = 3;

// Ends the process at once, as a host process ends: the lifecycle is not
// driven further and nothing the scenario left alive is destroyed. A
// sanitizer build first runs the checks a normal end would have run.
[[noreturn]] void endProcess(int status) {
  zelksim::endProcessNow(zelksim::sanitizersFoundNothing() ? status : kSanitizerReport);
}

// Runs the scenarios in turn; false after a usage error or an unreadable file.
// With BLESS, each is written back with its expectations.
bool runScenarios(zelksim::ScenarioRunner& runner, const std::vector<std::string>& scenarios, bool bless) {
  for (const std::string& scenario : scenarios) {
    if (bless) {
      if (!zelksim::ScenarioBlesser::bless(runner, scenario, std::cerr)) return false;
      continue;
    }
    if (scenario == "-") {
      if (!runner.run("<stdin>", std::cin)) return false;
      continue;
    }
    std::error_code error;
    std::ifstream file(scenario);
    if (!file || std::filesystem::is_directory(scenario, error)) {
      std::cerr << "zelk-sim: cannot read " << scenario << '\n';
      return false;
    }
    if (!runner.run(scenario, file)) return false;
  }
  return true;
}

// The prompt on standard input. What help shows goes with a text transcript
// on standard output, and beside the other formats, whose standard output
// holds nothing but their lines, on standard error.
bool runPrompt(zelksim::ScenarioRunner& runner, zelksim::Transcript::Format format) {
  const std::unique_ptr<zelksim::LineReader> reader = zelksim::openPromptReader(std::cin);
  return runner.runInteractive(*reader, format == zelksim::Transcript::Format::Text ? std::cout : std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  zelksim::Options options;
  try {
    options = zelksim::Options::parse(std::vector<std::string>(argv, argv + argc));
  } catch (const zelksim::UsageError& e) {
    std::cerr << "zelk-sim: " << e.what() << "\nTry 'zelk-sim --help'.\n";
    return kUsage;
  }
  if (options.help) {
    std::cout << zelksim::Options::usage();
    return kOk;
  }
  if (options.version) {
    std::cout << "zelk-sim " << ZELK_SIM_VERSION << '\n';
    return kOk;
  }
  if (options.check) return zelksim::checkScenarios(options.scenarios, std::cin, std::cerr) ? kOk : kUsage;

  simcore::setThreadLabel("caller");
  pell::setTraceLevel(options.traceLevel);
  DbC::setEnabled(options.contracts);

  zelksim::Transcript transcript(std::cout, options.format);
  zelksim::PlatformSinks sinks(transcript);
  zelksim::ModuleHost host;
  if (!host.load(options.modulePath.empty() ? zelksim::defaultModulePath() : options.modulePath)) {
    std::cerr << "zelk-sim: " << host.error() << '\n';
    endProcess(kUsage);
  }

  zelksim::SimContext context(transcript, host.module());
  context.setModuleFinder([&host](const std::string& name) { return host.find(name); });
  context.setModuleActiveObject(host.moduleActiveObject());
  zelksim::CommandRegistry registry;
  zelksim::registerAllCommands(registry);
  zelksim::ScenarioRunner runner(
      registry, context, [] { activeobject::waitAllIdle(); }, std::cerr);

  bool clean = true;
  if (options.scenarios.empty() && !options.interactive) {
    std::istringstream demo(zelksim::demoScenario());
    clean = runner.run("demo.zsc (built in)", demo);
  } else {
    clean = runScenarios(runner, options.scenarios, options.bless);
    if (clean && options.interactive) clean = runPrompt(runner, options.format);
  }
  zelksim::releaseGatesAtEnd(context);
  activeobject::waitAllIdle();
  transcript.finish();
  endProcess(!clean ? kUsage : context.expectFailed() ? kExpectFailed : kOk);
}
