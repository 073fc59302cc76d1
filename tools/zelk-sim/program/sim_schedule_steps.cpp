/*
 * Splits a schedule's text into decisions and joins them again, and finds the step of a decision
 * from running totals of the decisions per step. Decisions are numbered from 0 through the whole
 * run, so dropping or changing early steps shifts the numbers of the later ones, which fromStep
 * makes up for.
 */
#include "sim_schedule_steps.h"

#include <algorithm>

namespace zelksim {
namespace {

long long decisionNumber(const std::string& decision) { return std::stoll(decision.substr(0, decision.find(':'))); }

// How many decisions STEPS has before step FIRST.
long long decisionsBefore(size_t first, const std::vector<long long>& steps) {
  long long count = 0;
  for (size_t step = 0; step < first && step < steps.size(); ++step) count += steps[step];
  return count;
}

}  // namespace

std::vector<std::string> decisionsOf(const std::string& schedule) {
  std::vector<std::string> decisions;
  if (schedule == "-") return decisions;
  size_t start = 0;
  while (start <= schedule.size()) {
    // Without a further comma the end is the text's length, so start becomes one more than that
    // and the loop stops after the last decision.
    const size_t end = std::min(schedule.find(',', start), schedule.size());
    decisions.push_back(schedule.substr(start, end - start));
    start = end + 1;
  }
  return decisions;
}

std::string scheduleOf(const std::vector<std::string>& decisions) {
  std::string text;
  for (const std::string& decision : decisions) text += (text.empty() ? "" : ",") + decision;
  return text.empty() ? "-" : text;
}

size_t stepOf(const std::string& decision, const std::vector<long long>& steps) {
  const long long number = decisionNumber(decision);
  long long end = 0;
  for (size_t step = 0; step < steps.size(); ++step) {
    // END is the number just past this step's decisions. With steps of 3, 0 and 2 decisions,
    // number 3 falls in step 2, as the empty step 1 can hold none.
    end += steps[step];
    if (number < end) return step;
  }
  return steps.size();
}

std::vector<std::string> fromStep(const std::vector<std::string>& decisions, size_t first,
                                  const std::vector<long long>& steps, const std::vector<long long>& defaultSteps) {
  // If the steps before FIRST had 5 decisions and have 3 in the default order, the shift is -2 and
  // "6:2" becomes "4:2".
  const long long shift = decisionsBefore(first, defaultSteps) - decisionsBefore(first, steps);
  std::vector<std::string> kept;
  for (const std::string& decision : decisions) {
    if (stepOf(decision, steps) < first) continue;
    kept.push_back(std::to_string(decisionNumber(decision) + shift) + decision.substr(decision.find(':')));
  }
  return kept;
}

}  // namespace zelksim
