#include "sim_separate_runs.h"

#include <filesystem>
#include <iostream>
#include <random>
#include <stdexcept>

#include "sim_child_process.h"
#include "sim_file_result.h"
#include "sim_junit_report.h"
#include "sim_library_loader.h"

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

FileResult runChild(const std::vector<std::string>& arguments, size_t index, const std::string& scenario,
                    std::ostream& errors) {
  const std::string path = resultPath();
  std::vector<std::string> childArguments{"--child-scenario", std::to_string(index), "--child-result", path};
  childArguments.insert(childArguments.end(), arguments.begin() + 1, arguments.end());
  std::cout.flush();
  errors.flush();
  FileResult result;
  int status = 0;
  try {
    status = runChildProcess(executablePath(), childArguments);
  } catch (const std::runtime_error& e) {
    errors << "zelk-sim: " << e.what() << std::endl;
    status = kUsage;
  }
  const bool reported = readFileResult(path, result);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (!reported) {
    result = FileResult();
    result.file = scenario;
    result.errors.push_back({{scenario, 0}, "ended with status " + std::to_string(status) + " and no result", ""});
    result.status = status;
    return result;
  }
  const int settled = settledStatus(status, result.status);
  if (settled != status) {
    errors << "zelk-sim: " << scenario << ": the process ended with status " << status
           << " after its run had ended with " << result.status << "; the run's status counts" << std::endl;
    status = settled;
  }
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
    failed += result.failures.size();
    passed += result.status == 0 ? 1 : 0;
  }
  return std::to_string(results.size()) + " files (" + std::to_string(passed) + " passed): " + std::to_string(steps) +
         " steps, " + std::to_string(expectations) + " expectations, " + std::to_string(failed) + " failed";
}

}  // namespace

bool runsFilesSeparately(const Options& options) {
  return options.scenarios.size() > 1 && !options.takesCommands() && options.childScenario < 0;
}

int runFilesSeparately(const Options& options, const std::vector<std::string>& arguments, std::ostream& errors) {
  std::vector<FileResult> results;
  int status = 0;
  for (size_t i = 0; i < options.scenarios.size(); ++i) {
    results.push_back(runChild(arguments, i, options.scenarios[i], errors));
    status = worseStatus(status, results.back().status);
  }
  if (!options.quiet) errors << total(results) << std::endl;
  if (!options.junitPath.empty() && !writeJunitFile(options.junitPath, results)) {
    errors << "zelk-sim: cannot write " << options.junitPath << std::endl;
    status = worseStatus(status, kUsage);
  }
  return status;
}

}  // namespace zelksim
