/*
 * Judges one run of a sweep in two stages. The exit status and the missing tally come first, and a
 * finding there ends the judgement, because the tally of such a run may be incomplete or absent.
 * Otherwise the tally is compared with that of the run without the failure, for client lines that
 * came more than once and for confirmations that are missing.
 */
#include "sim_sweep_verdict.h"

#include <map>

namespace zelksim {
namespace {

constexpr int kUsage = 2;
constexpr int kSanitizerReport = 3;
constexpr int kTimedOut = 4;

// The reasons that the status alone gives.
std::vector<std::string> statusFindings(const SweptRun& run) {
  if (run.status == kSanitizerReport) return {"a sanitizer reported a fault (on standard error)"};
  if (run.status == kTimedOut) return {"a step did not finish within its time limit"};
  if (run.status < 0 || run.status > kTimedOut)
    return {"the run crashed (exit status " + std::to_string(run.status) + ")"};
  // Statuses 0, 1 and 2 get this far, and are a finding only when no tally came with them.
  if (!run.reported) return {"the run ended with status " + std::to_string(run.status) + " and no result"};
  return {};
}

// The client lines of each step of the run without the failure, by line.
std::map<int, const RunTally::Step*> stepsByLine(const RunTally& tally) {
  std::map<int, const RunTally::Step*> steps;
  // emplace keeps the first step of a line that ran more than once. The pointers lead into TALLY,
  // which must outlive the map.
  for (const RunTally::Step& step : tally.steps) steps.emplace(step.line, &step);
  return steps;
}

void addDoubleDeliveries(const std::string& file, const RunTally& unfaulted, const RunTally& faulted,
                         std::vector<std::string>& findings) {
  const std::map<int, const RunTally::Step*> before = stepsByLine(unfaulted);
  for (const RunTally::Step& step : faulted.steps) {
    const auto found = before.find(step.line);
    if (found == before.end()) continue;
    for (const auto& [text, count] : step.clientLines) {
      const auto once = found->second->clientLines.find(text);
      // Only a line that came exactly once before is judged. One that went from 1 to 2 is a
      // finding; one that is new, or came twice already, is not.
      if (count < 2 || once == found->second->clientLines.end() || once->second != 1) continue;
      findings.push_back(text + " came " + std::to_string(count) + " times in the step at " + file + ":" +
                         std::to_string(step.line) + ", once without the failure");
    }
  }
}

void addUnconfirmedSteps(const RunTally& unfaulted, const RunTally& faulted, std::vector<std::string>& findings) {
  for (const auto& [operation, count] : unfaulted.confirms) {
    const auto found = faulted.confirms.find(operation);
    // An operation missing from the tally counts as confirmed 0 times. More confirmations than
    // before are no finding.
    const int confirmed = found == faulted.confirms.end() ? 0 : found->second;
    if (confirmed >= count) continue;
    findings.push_back(operation + " was confirmed " + std::to_string(confirmed) + " times by the end, " +
                       std::to_string(count) + " without the failure");
  }
}

}  // namespace

std::vector<std::string> sweepFindings(const std::string& file, const RunTally& unfaulted, const SweptRun& run) {
  std::vector<std::string> findings = statusFindings(run);
  // A run stopped by a usage error lacks its later steps, so comparing confirmations would blame
  // the failure for them.
  if (!findings.empty() || run.status == kUsage) return findings;
  addDoubleDeliveries(file, unfaulted, run.tally, findings);
  addUnconfirmedSteps(unfaulted, run.tally, findings);
  return findings;
}

}  // namespace zelksim
