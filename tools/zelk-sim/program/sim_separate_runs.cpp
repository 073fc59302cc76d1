/*
 * Runs scenario files in child processes of this program and collects their results through
 * temporary JSON files. runFilesSeparately goes through the files one at a time, keeps the worst
 * status and writes the total and the JUnit report at the end. runForLines makes one further run
 * of a single file and keeps only the lines of its steps. Both compare the status of the process
 * with the status in the result file, since a child can still fail after its run has ended.
 */
#include "sim_separate_runs.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <stdexcept>

#include "sim_child_process.h"
#include "sim_file_result.h"
#include "sim_junit_report.h"
#include "sim_library_loader.h"
#include "sim_self_child.h"

namespace zelksim {
namespace {

constexpr int kUsage = 2;
constexpr int kSanitizerReport = 3;

// A file name for a child's result that no other run of the program uses.
std::string resultPath() {
  std::random_device random;
  const std::string name = "zelk-sim-result-" + std::to_string(random()) + '-' + std::to_string(random()) + ".json";
  return (std::filesystem::temp_directory_path() / name).string();
}

// A file that an interruption kept from starting.
FileResult notRun(const std::string& scenario) {
  FileResult result;
  result.file = scenario;
  result.notRun = true;
  // The shell's convention for a process ended by a signal: SIGINT, which is 2, gives 130.
  result.status = 128 + interruption();
  result.errors.push_back({{scenario, 0}, "not run: the run was interrupted", ""});
  return result;
}

// Runs the file at INDEX in a child and builds its result from the file the child leaves and its
// exit status. ARGUMENTS must hold at least the program's name, which is skipped; the rest is
// passed on unchanged, so INDEX picks from the same list of files.
FileResult runChild(const std::vector<std::string>& arguments, size_t index, const std::string& scenario,
                    std::ostream& errors) {
  const std::string path = resultPath();
  std::vector<std::string> childArguments{"--child-scenario", std::to_string(index), "--child-result", path};
  childArguments.insert(childArguments.end(), arguments.begin() + 1, arguments.end());
  FileResult result;
  const auto start = std::chrono::steady_clock::now();
  int status = runSelfAsChild(childArguments, errors);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const bool reported = readFileResult(path, result);
  std::error_code ignored;
  // Removed whether or not it could be read; a child that died early may have left none, so an
  // error here does not matter.
  std::filesystem::remove(path, ignored);
  // The whole life of the child, module load and end included.
  result.seconds = took.count();
  if (!reported) {
    // This replaces the whole result, so the time has to be set again.
    result = unreportedResult(scenario, status, interruption());
    result.seconds = took.count();
    errors << "zelk-sim: " << scenario << ": " << result.errors.front().message << std::endl;
    return result;
  }
  const int settled = settledStatus(status, result.status);
  if (settled != status) {
    errors << "zelk-sim: " << scenario << ": the process ended with status " << status
           << " after its run had ended with " << result.status << "; the run's status counts" << std::endl;
    status = settled;
  }
  // Without an entry of its own, the result would carry the status but no reason for it.
  if (status == kSanitizerReport && result.errors.empty()) {
    result.errors.push_back({{scenario, 0}, "a sanitizer reported a fault (on standard error)", ""});
  }
  result.status = status;
  return result;
}

std::string total(const std::vector<FileResult>& results) {
  int steps = 0;
  int expectations = 0;
  size_t failed = 0;
  size_t passed = 0;
  for (const FileResult& result : results) {
    steps += result.steps;
    expectations += result.expectations;
    // Counts failed expectations, not files: two files with 2 and 0 failures give "2 files (1
    // passed)" and "2 failed".
    failed += result.failures.size();
    passed += result.status == 0 ? 1 : 0;
  }
  return counted(static_cast<long long>(results.size()), "file") + " (" + std::to_string(passed) +
         " passed): " + counted(steps, "step") + ", " + counted(expectations, "expectation") + ", " +
         std::to_string(failed) + " failed";
}

// The options of a child that runs FILE for its lines.
std::vector<std::string> linesRunArguments(const Options& options, const std::string& file, const std::string& result) {
  // Built from the options instead of the program's own arguments, so the child is not asked to
  // bless in its turn. It gets a single file, hence index 0.
  std::vector<std::string> arguments{"--child-scenario", "0",
                                     "--child-result",   result,
                                     "--child-steps",    "-q",
                                     "--trace",          std::to_string(options.traceLevel),
                                     "--timeout",        std::to_string(options.timeoutSeconds)};
  if (!options.contracts) arguments.push_back("--no-contracts");
  if (!options.modulePath.empty()) arguments.insert(arguments.end(), {"--module", options.modulePath});
  arguments.insert(arguments.end(), {"--", file});
  return arguments;
}

}  // namespace

bool runForLines(const Options& options, const std::string& file, GoldenFile::RunLines& lines, std::ostream& errors) {
  const std::string path = resultPath();
  int status = 0;
  try {
    status = runChildProcess(executablePath(), linesRunArguments(options, file, path));
  } catch (const std::runtime_error& e) {
    errors << "zelk-sim: " << e.what() << std::endl;
    return false;
  }
  FileResult result;
  const bool reported = readFileResult(path, result);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  // Status 1 is accepted, as it means only that expectations failed. LINES stays untouched unless
  // the run is accepted.
  if (!reported || settledStatus(status, result.status) > 1) {
    errors << "zelk-sim: " << file << ": a further run ended with status " << status << std::endl;
    return false;
  }
  for (const StepOutput& step : result.outputs) lines[step.line] = step.lines;
  return true;
}

bool runsFilesSeparately(const Options& options) {
  // A child gets the same list of files as its parent; the test of childScenario keeps it from
  // starting children itself.
  return options.scenarios.size() > 1 && !options.takesCommands() && options.childScenario < 0;
}

// An interruption ends the child that runs and keeps the others from
// starting; the report still tells every file, and the status is the
// interruption's.
int runFilesSeparately(const Options& options, const std::vector<std::string>& arguments, std::ostream& errors) {
  catchInterrupts();
  std::vector<FileResult> results;
  int status = 0;
  for (size_t i = 0; i < options.scenarios.size(); ++i) {
    // Asked anew before each file, so an interruption during one child turns all the files after
    // it into results that were not run.
    results.push_back(interruption() != 0 ? notRun(options.scenarios[i])
                                          : runChild(arguments, i, options.scenarios[i], errors));
    status = worseStatus(status, results.back().status);
  }
  if (!options.quiet) errors << total(results) << std::endl;
  if (!options.junitPath.empty() && !writeJunitFile(options.junitPath, results)) {
    errors << "zelk-sim: cannot write " << options.junitPath << std::endl;
    status = worseStatus(status, kUsage);
  }
  // Set last, so that it replaces the worst status of the children and that of a JUnit file that
  // could not be written.
  if (const int signal = interruption()) {
    errors << "zelk-sim: interrupted" << std::endl;
    status = 128 + signal;
  }
  interruptionReported();
  return status;
}

}  // namespace zelksim
