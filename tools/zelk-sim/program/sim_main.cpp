// zelk-sim: the module host and engine simulator (docs/scenario-language.md).

#include <algorithm>
#include <atomic>
#include <cstdlib>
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
#include "sim_completion.h"
#include "sim_context.h"
#include "sim_demo.h"
#include "sim_exploration.h"
#include "sim_explored_run.h"
#include "sim_fault_sweep.h"
#include "sim_file_result.h"
#include "sim_junit_report.h"
#include "sim_library_loader.h"
#include "sim_module_host.h"
#include "sim_options.h"
#include "sim_panel_server.h"
#include "sim_planned_failure.h"
#include "sim_platform_sinks.h"
#include "sim_prompt_reader.h"
#include "sim_sanitizer_check.h"
#include "sim_scenario_check.h"
#include "sim_scenario_files.h"
#include "sim_scenario_runner.h"
#include "sim_separate_runs.h"
#include "sim_terminal.h"
#include "sim_transcript.h"
#include "sim_usage_error.h"
#include "simcore/thread_label.h"
#include "simcore/work_tracker.h"

namespace {

constexpr int kOk = 0;
constexpr int kExpectFailed = 1;
constexpr int kUsage = 2;
// Only in a sanitizer build: a sanitizer reported a fault (the report is on
// standard error).
constexpr int kSanitizerReport = 3;
// A step was not quiet within its time limit.
constexpr int kTimedOut = 4;

// Ends the process at once, as a host process ends: the lifecycle is not
// driven further and nothing the scenario left alive is destroyed. A
// sanitizer build first runs the checks a normal end would have run.
[[noreturn]] void endProcess(int status) {
  zelksim::endProcessNow(zelksim::sanitizersFoundNothing() ? status : kSanitizerReport);
}

// Runs (or blesses) the scenarios the options name in this process, in
// turn, until one has a usage error; with none and no prompt, the built-in
// demo. A child of a run of several files runs only its own.
std::vector<zelksim::FileResult> runScenarios(zelksim::ScenarioFiles& files, const zelksim::Options& options) {
  if (options.childScenario >= 0) {
    const std::string& scenario = options.scenarios.at(options.childScenario);
    return {options.bless ? files.blessFile(scenario) : files.runFile(scenario)};
  }
  if (options.scenarios.empty() && !options.takesCommands()) {
    std::istringstream demo(zelksim::demoScenario());
    return {files.runBuiltIn("demo.zsc (built in)", demo)};
  }
  std::vector<zelksim::FileResult> results;
  for (const std::string& scenario : options.scenarios) {
    results.push_back(options.bless ? files.blessFile(scenario) : files.runFile(scenario));
    if (results.back().status == kUsage || results.back().status == kTimedOut) break;
  }
  return results;
}

// The result for the parent (a child, whose result carries the exit status
// it ends with) or the JUnit report, if asked for; kUsage when it cannot be
// written.
int writeReports(const zelksim::Options& options, std::vector<zelksim::FileResult> results, int status) {
  if (options.childScenario >= 0) {
    results.front().status = status;
    return zelksim::writeFileResult(results.front(), options.childResult) ? kOk : kUsage;
  }
  if (options.junitPath.empty() || zelksim::writeJunitFile(options.junitPath, results)) return kOk;
  std::cerr << "zelk-sim: cannot write " << options.junitPath << std::endl;
  return kUsage;
}

// Where the prompt's text goes. What help shows goes with a text transcript
// on standard output, and beside the other formats, whose standard output
// holds nothing but their lines, on standard error.
std::ostream& promptConsole(zelksim::Transcript::Format format) {
  return format == zelksim::Transcript::Format::Text ? std::cout : std::cerr;
}

// The prompt on standard input. Ctrl-C at a terminal cancels the line being typed or the running step's
// wait, not the session.
bool runPrompt(zelksim::ScenarioFiles& files, zelksim::ScenarioRunner& runner, const zelksim::CommandRegistry& registry,
               zelksim::Transcript::Format format, int timeoutSeconds) {
  static std::atomic<bool> cancel{false};
  std::atomic<bool>* cancelling = nullptr;
  if (zelksim::standardInputIsTerminal()) {
    zelksim::catchPromptInterrupts(cancel);
    cancelling = &cancel;
    zelksim::StepTimeLimit limit(timeoutSeconds);
    limit.setCancel(cancelling);
    runner.setTimeLimit(limit);
  }
  const std::unique_ptr<zelksim::LineReader> reader =
      zelksim::openPromptReader(std::cin, cancelling, [&registry](const std::string& line) {
        return zelksim::completionsOf(registry, line);
      });
  return files.runPrompt(*reader, promptConsole(format));
}

// --serve: the panel's server, observing the transcript; ends the process
// with a usage error when its address cannot be had.
std::unique_ptr<zelksim::PanelServer> servePanel(const zelksim::Options& options, zelksim::Transcript& transcript) {
  if (!options.serve) return nullptr;
  try {
    auto server = std::make_unique<zelksim::PanelServer>(*options.serve, options.serveAnywhere, transcript,
                                                         promptConsole(options.format));
    std::cerr << "zelk-sim: the panel is at " << server->url() << std::endl;
    return server;
  } catch (const boost::system::system_error& e) {
    std::cerr << "zelk-sim: cannot serve the panel at " << options.serve->authority(options.serve->port()) << ": "
              << e.what() << '\n';
    endProcess(kUsage);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  zelksim::Options options;
  try {
    options = zelksim::Options::parse(arguments);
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

  if (!options.sweepFile.empty() && options.childScenario < 0) {
    return zelksim::runFaultSweep(options, arguments, std::cout, std::cerr);
  }
  if (options.explore > 0 && options.childScenario < 0) {
    return zelksim::runExploration(options, arguments, std::cout, std::cerr);
  }
  if (zelksim::runsFilesSeparately(options)) return zelksim::runFilesSeparately(options, arguments, std::cerr);

  simcore::setThreadLabel("caller");
  pell::setTraceLevel(options.traceLevel);
  DbC::setEnabled(options.contracts);

  // A run of a fault sweep hands back its tally only, a child run for a
  // blessing its lines, in its result; a run of an exploration writes its
  // transcript to the parent's file.
  std::ostream nowhere(nullptr);
  std::ofstream transcriptFile;
  if (!options.childTranscript.empty()) transcriptFile.open(options.childTranscript, std::ios::binary);
  std::ostream& transcriptOut = !options.childTally.empty() || options.childSteps ? nowhere
                                : !options.childTranscript.empty() ? static_cast<std::ostream&>(transcriptFile)
                                                                   : std::cout;
  zelksim::Transcript transcript(transcriptOut, options.format);
  zelksim::PlatformSinks sinks(transcript);
  std::unique_ptr<zelksim::ExploredRun> explored;
  try {
    explored = std::make_unique<zelksim::ExploredRun>(options);
  } catch (const zelksim::UsageError& e) {
    std::cerr << "zelk-sim: " << e.what() << '\n';
    endProcess(kUsage);
  }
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
  const std::unique_ptr<zelksim::PanelServer> panel = servePanel(options, transcript);
  std::ostream& errors = panel ? panel->errors() : std::cerr;
  zelksim::ScenarioRunner runner(
      registry, context, [] { zelksim::ExploredRun::waitQuiet(); }, errors);
  runner.setTimeLimit(zelksim::StepTimeLimit(options.timeoutSeconds));
  std::vector<zelksim::StepOutput> outputs;
  if (options.childSteps) {
    runner.setStepObserver([&outputs](const zelksim::ScenarioRunner::StepRecord& step) {
      if (!step.check) outputs.push_back({step.line, step.output});
    });
  }

  zelksim::PlannedFailure plannedFailure(options, context, runner);

  zelksim::ScenarioFiles files(runner, context, options, errors);
  std::vector<zelksim::FileResult> results = runScenarios(files, options);
  if (options.childSteps && !results.empty()) results.front().outputs = outputs;
  if (runner.timedOut()) {
    // The step's work may never end: nothing more waits for it.
    std::cout.flush();
    endProcess(zelksim::worseStatus(kTimedOut, writeReports(options, results, kTimedOut)));
  }
  bool clean = std::none_of(results.begin(), results.end(),
                            [](const zelksim::FileResult& result) { return result.status == kUsage; });
  if (clean && panel) {
    clean = panel->runPrompt(files);
  } else if (clean && options.interactive) {
    clean = runPrompt(files, runner, registry, options.format, options.timeoutSeconds);
  }
  if (runner.timedOut()) {
    std::cout.flush();
    endProcess(zelksim::worseStatus(kTimedOut, writeReports(options, results, kTimedOut)));
  }
  if (runner.waitCancelled() && !simcore::isQuiet()) {
    // A step whose wait was cancelled may never end: the session ends without waiting for it.
    std::cout.flush();
    const int status = !clean ? kUsage : context.expectFailed() ? kExpectFailed : kOk;
    endProcess(zelksim::worseStatus(status, writeReports(options, results, status)));
  }
  zelksim::releaseGatesAtEnd(context);
  zelksim::ExploredRun::waitQuiet();
  transcript.finish();
  if (!plannedFailure.finish(std::cerr) || !explored->finish()) clean = false;
  int status = !clean ? kUsage : context.expectFailed() ? kExpectFailed : kOk;
  // The sanitizers' verdict first, so that a child's result holds the status it ends with.
  if (!zelksim::sanitizersFoundNothing()) status = kSanitizerReport;
  zelksim::endProcessNow(zelksim::worseStatus(status, writeReports(options, results, status)));
}
