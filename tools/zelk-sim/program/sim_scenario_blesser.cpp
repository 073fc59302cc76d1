/*
 * Reads a scenario into memory, runs that text with an observer that feeds each step to a
 * GoldenFile, and writes the golden file's new text back. A usage error, a failed expectation or a
 * further run that does not end stops it before anything is written. The reason for stopping goes
 * to the error stream, except for a usage error of the run itself.
 */
#include "sim_scenario_blesser.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "sim_golden_file.h"

namespace zelksim {

bool ScenarioBlesser::bless(ScenarioRunner& runner, const std::string& path, const Runs& runs, std::ostream& errors) {
  std::string text;
  if (!read(path, text)) {
    errors << "zelk-sim: cannot read " << path << '\n';
    return false;
  }
  GoldenFile golden(text, runs.form);
  runner.setStepObserver([&golden](const ScenarioRunner::StepRecord& step) { golden.record(step); });
  // The run takes the text held in memory, so the steps recorded belong to the very text that is
  // rewritten.
  std::istringstream in(text);
  const bool clean = runner.run(path, in);
  // The observer refers to the local golden file and must not outlive it.
  runner.setStepObserver(nullptr);
  if (!clean) return false;

  const std::vector<int> failed = golden.failedChecks();
  if (!failed.empty()) {
    errors << "zelk-sim: " << path << " not blessed: the expectation at line " << failed.front()
           << (failed.size() > 1 ? " and others" : "") << " did not hold\n";
    return true;
  }
  // This process's run was run 1, so a count of 3 asks for runs 2 and 3, and a count of 1 or the
  // loose form for none.
  for (int run = 2; runs.form == GoldenFile::Form::Exact && run <= runs.count; ++run) {
    GoldenFile::RunLines lines;
    if (!runs.runAgain(lines)) {
      errors << "zelk-sim: " << path << " not blessed: run " << run << " of " << runs.count << " did not end\n";
      return false;
    }
    golden.addRun(std::move(lines));
  }
  std::string problem;
  if (!replace(path, golden.blessed(), problem)) {
    errors << "zelk-sim: cannot write " << path << ": " << problem << '\n';
    return false;
  }
  errors << "zelk-sim: blessed " << path << ": " << counted(golden.added(), "expectation") << " added\n";
  return true;
}

// Binary, so that the file's own line ends are kept.
bool ScenarioBlesser::read(const std::string& path, std::string& text) {
  std::error_code error;
  // Opening a directory as a stream can succeed on some systems, so it is ruled out first.
  if (std::filesystem::is_directory(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool ScenarioBlesser::replace(const std::string& path, const std::string& text, std::string& problem) {
  const std::string temporary = path + ".bless-tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    // Closed by hand so that a write that fails only on flushing shows in the stream's state
    // before the rename.
    file.close();
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      problem = "cannot write " + temporary;
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    problem = error.message();
    return false;
  }
  return true;
}

}  // namespace zelksim
