#include "sim_scenario_report.h"

#include <algorithm>
#include <ostream>

#include "sim_closest_lines.h"

namespace zelksim {
namespace {

// A step with many alike lines (a flood of events) shows only the first of
// the closest ones; the verbose detail shows every line.
constexpr size_t kMostClosestShown = 5;

std::string linesText(size_t count) { return counted(static_cast<long long>(count), "line"); }

}  // namespace

std::string toString(const ScenarioLocation& at) { return at.file + ':' + std::to_string(at.line); }

std::string counted(long long count, const std::string& noun) {
  return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s");
}

ScenarioReport::ScenarioReport(std::ostream& errors, Detail detail) : mErrors(errors), mDetail(detail) {}

void ScenarioReport::beginStep(const ScenarioLocation& at, const std::string& command, bool check) {
  ++mSteps;
  mCurrent = at;
  if (check) return;
  mChecked = true;
  mCheckedAt = at;
  mCheckedCommand = command;
}

void ScenarioReport::expectationFailed(const ExpectationMiss& miss, const std::vector<std::string>& stepLines) {
  mFailures.push_back({mCurrent, "expected " + miss.expected, detailOf(miss, stepLines)});
  if (mDetail == Detail::Quiet) return;
  // No newline follows the detail, as each path through detailOf already ends its text with one.
  mErrors << toString(mCurrent) << ": " << mFailures.back().message << '\n' << mFailures.back().detail << std::flush;
}

std::string ScenarioReport::detailOf(const ExpectationMiss& miss, const std::vector<std::string>& stepLines) const {
  if (!mChecked) return "  no step ran before it\n";
  const std::string step = "  the step at " + checkedStep() + " wrote " + linesText(stepLines.size());
  if (stepLines.empty()) return step + '\n';
  std::string detail;
  if (!miss.atFault.empty()) {
    detail = linesShown(step + "; " + miss.atFaultHeading + ':', miss.atFault);
  } else {
    std::vector<std::string> closest;
    for (const std::string& text : miss.nearTo) {
      for (std::string& line : closestLines(stepLines, text)) closest.push_back(std::move(line));
    }
    detail =
        closest.empty() ? step + "; none begins with the same word\n" : linesShown(step + "; the closest:", closest);
  }
  if (mDetail == Detail::EveryLine) detail += linesShown("  every line of the step:", stepLines);
  return detail;
}

void ScenarioReport::usageError(const ScenarioLocation& at, const std::string& message) {
  mUsageErrors.push_back({at, message, ""});
}

void ScenarioReport::stepTimedOut(const ScenarioLocation& at, const std::string& message, const std::string& detail) {
  mUsageErrors.push_back({at, message, detail});
  mTimedOut = true;
}

std::string ScenarioReport::summary() const {
  return counted(mSteps, "step") + ", " + counted(mExpectations, "expectation") + ", " +
         std::to_string(mFailures.size()) + " failed";
}

std::string ScenarioReport::linesShown(const std::string& heading, const std::vector<std::string>& lines) const {
  std::string text = heading + '\n';
  // Of 8 lines, 5 are shown, followed by "... and 3 lines more", unless the detail is EveryLine.
  const size_t shown = mDetail == Detail::EveryLine ? lines.size() : std::min(lines.size(), kMostClosestShown);
  for (size_t i = 0; i < shown; ++i) text += "    " + lines[i] + '\n';
  if (shown < lines.size()) text += "    ... and " + linesText(lines.size() - shown) + " more (-v shows them)\n";
  return text;
}

std::string ScenarioReport::checkedStep() const { return toString(mCheckedAt) + " (" + mCheckedCommand + ')'; }

}  // namespace zelksim
