/*
 * Wraps each run of a scenario in a ScenarioReport of its own and turns what the report gathered
 * into a FileResult. Files, standard input, the built-in demo and blessings all pass through
 * runWithReport and differ in the function they hand it and in whether a summary follows. The
 * prompt sets up its report itself and gives back only whether it ended without a usage error.
 */
#include "sim_scenario_files.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "sim_scenario_blesser.h"
#include "sim_separate_runs.h"

namespace zelksim {

ScenarioFiles::ScenarioFiles(ScenarioRunner& runner, SimContext& context, const Options& options, std::ostream& errors)
    : mRunner(runner), mContext(context), mOptions(options), mErrors(errors) {}

FileResult ScenarioFiles::runFile(const std::string& scenario) {
  if (scenario == "-") return run("<stdin>", std::cin);
  std::error_code error;
  std::ifstream file(scenario);
  if (!file || std::filesystem::is_directory(scenario, error)) {
    mErrors << "zelk-sim: cannot read " << scenario << std::endl;
    FileResult result;
    result.file = scenario;
    result.status = 2;
    result.errors.push_back({{scenario, 0}, "cannot read " + scenario, ""});
    return result;
  }
  return run(scenario, file);
}

FileResult ScenarioFiles::run(const std::string& name, std::istream& in) {
  return runWithReport(name, true, [this, &name, &in] { return mRunner.run(name, in); });
}

FileResult ScenarioFiles::runBuiltIn(const std::string& name, std::istream& in) {
  return runWithReport(name, false, [this, &name, &in] { return mRunner.run(name, in); });
}

FileResult ScenarioFiles::blessFile(const std::string& path) {
  ScenarioBlesser::Runs runs;
  runs.form = mOptions.blessLoose ? GoldenFile::Form::Loose : GoldenFile::Form::Exact;
  runs.count = mOptions.blessRuns;
  // The lambda holds PATH by reference, which is enough because bless calls it only while
  // blessFile is still running.
  runs.runAgain = [this, &path](GoldenFile::RunLines& lines) { return runForLines(mOptions, path, lines, mErrors); };
  return runWithReport(path, true,
                       [this, &path, &runs] { return ScenarioBlesser::bless(mRunner, path, runs, mErrors); });
}

// The report lives on this stack frame, so the context points to it only while RUN runs and is
// reset before the result is built.
FileResult ScenarioFiles::runWithReport(const std::string& name, bool summary, const std::function<bool()>& run) {
  ScenarioReport report(mErrors, detail());
  mContext.setReport(&report);
  const auto start = std::chrono::steady_clock::now();
  const bool clean = run();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  mContext.setReport(nullptr);

  FileResult result;
  result.file = name;
  // The first condition that holds decides: a timeout (4) outranks a usage error (2), which
  // outranks failed expectations (1). A run with two failures and then a usage error thus ends
  // with 2.
  result.status = report.timedOut() ? 4 : !clean ? 2 : report.failures().empty() ? 0 : 1;
  result.steps = report.steps();
  result.expectations = report.expectations();
  result.seconds = took.count();
  result.failures = report.failures();
  result.errors = report.usageErrors();
  if (summary && !mOptions.quiet) mErrors << result.summary() << std::endl;
  return result;
}

bool ScenarioFiles::runPrompt(LineReader& reader, std::ostream& console) {
  ScenarioReport report(mErrors, detail());
  mContext.setReport(&report);
  const bool clean = mRunner.runInteractive(reader, console);
  mContext.setReport(nullptr);
  return clean;
}

ScenarioReport::Detail ScenarioFiles::detail() const {
  // Quiet wins when verbose is set as well.
  if (mOptions.quiet) return ScenarioReport::Detail::Quiet;
  return mOptions.verbose ? ScenarioReport::Detail::EveryLine : ScenarioReport::Detail::Closest;
}

}  // namespace zelksim
