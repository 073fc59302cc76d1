/*
 * Condenses a run's output lines into counts and carries them through a file as one line of JSON.
 * addStep gathers counts while the run goes on, writeRunTally stores them with the call counts and
 * the struck step, and readRunTally rebuilds the same structure, so both must agree on the key
 * names.
 */
#include "sim_run_tally.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace zelksim {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Confirmations add up over the whole run, while client lines are counted per step, and a step
// without any is left out of steps. "host confirm stopModule" raises confirms["stopModule"], the
// key PlannedFailure::retry looks up.
void RunTally::addStep(int line, const std::vector<std::string>& output) {
  static const std::string kClient = "client ";
  static const std::string kConfirm = "host confirm ";
  Step step{line, {}};
  for (const std::string& text : output) {
    if (startsWith(text, kClient)) ++step.clientLines[text];
    if (startsWith(text, kConfirm)) ++confirms[text.substr(kConfirm.size())];
  }
  if (!step.clientLines.empty()) steps.push_back(std::move(step));
}

bool writeRunTally(const RunTally& tally, const std::string& path) {
  nlohmann::json calls = nlohmann::json::array();
  for (const simcore::CountedCall& call : tally.calls) calls.push_back({{"name", call.name}, {"count", call.count}});
  nlohmann::json steps = nlohmann::json::array();
  for (const RunTally::Step& step : tally.steps) steps.push_back({{"line", step.line}, {"client", step.clientLines}});
  const nlohmann::json json = {{"calls", calls},
                               {"struck", tally.struck},
                               {"struckLine", tally.struckLine},
                               {"confirms", tally.confirms},
                               {"steps", steps}};
  std::ofstream out(path, std::ios::binary);
  // Output may hold invalid UTF-8, on which a default dump throws; replace writes U+FFFD instead.
  out << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Flushing first brings out errors of buffered writes; a failed open also ends up false here.
  return static_cast<bool>(out.flush());
}

bool readRunTally(const std::string& path, RunTally& tally) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    const nlohmann::json json = nlohmann::json::parse(in);
    // Cleared only once the text has parsed; a missing key or wrong type further down returns
    // false with the tally partly filled.
    tally = RunTally();
    for (const nlohmann::json& call : json.at("calls")) {
      tally.calls.push_back({call.at("name").get<std::string>(), call.at("count").get<long long>()});
    }
    tally.struck = json.at("struck").get<bool>();
    tally.struckLine = json.at("struckLine").get<int>();
    tally.confirms = json.at("confirms").get<std::map<std::string, int>>();
    for (const nlohmann::json& step : json.at("steps")) {
      tally.steps.push_back({step.at("line").get<int>(), step.at("client").get<std::map<std::string, int>>()});
    }
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

}  // namespace zelksim
