#pragma once
// Runs scenarios in this process, one after another against the same
// module, each with a report of its own: its failures told on standard error
// as they happen and its summary at its end (unless quiet).

#include <functional>
#include <iosfwd>
#include <string>

#include "sim_context.h"
#include "sim_file_result.h"
#include "sim_line_reader.h"
#include "sim_options.h"
#include "sim_scenario_runner.h"

namespace zelksim {

class ScenarioFiles {
public:
  ScenarioFiles(ScenarioRunner& runner, SimContext& context, const Options& options, std::ostream& errors);

  // A file, or standard input for "-"; status 2 for a file that cannot be read.
  FileResult runFile(const std::string& scenario);
  // The scenario text of the stream, named name in messages.
  FileResult run(const std::string& name, std::istream& in);
  // The same for the built-in demo, which is no file of the user's: no summary.
  FileResult runBuiltIn(const std::string& name, std::istream& in);
  // --bless for the file (ScenarioBlesser), with the report of its run.
  FileResult blessFile(const std::string& path);
  // The prompt (ScenarioRunner::runInteractive), with a report of its own
  // (failures are told, no summary).
  bool runPrompt(LineReader& reader, std::ostream& console);

private:
  // Runs RUN (false after a usage error) with a report for the scenario NAME.
  FileResult runWithReport(const std::string& name, bool summary, const std::function<bool()>& run);
  ScenarioReport::Detail detail() const;

  ScenarioRunner& mRunner;
  SimContext& mContext;
  const Options& mOptions;
  std::ostream& mErrors;
};

}  // namespace zelksim
